#include "backends/window/speech.h"

#include <libspeechd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>

struct Speech::Line {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Sentence> queue;
  bool ending = false;  // the device goes: hand over what is queued, then disconnect
  bool ended = false;   // the thread is done with the server
  std::atomic<bool> mute{false};  // no server: sentences are dropped at once
};

namespace {

SPDPriority PriorityOf(SentenceKind kind) { return kind == SentenceKind::Move ? SPD_TEXT : SPD_MESSAGE; }

// Says once, on standard error, why there is no speech (or no more).
void TellNoSpeech(const std::string& reason) {
  const std::string line = "pixed: no speech: " + reason + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Whether a server listens on the unix socket; otherwise why not.
bool Listening(const char* path, std::string& reason) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) {
    reason = std::string("the speech server's socket name is too long: ") + path;
    return false;
  }
  std::strcpy(address.sun_path, path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    reason = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!ok) reason = std::string("no speech server at ") + path + " (" + std::strerror(errno) + ")";
  ::close(fd);
  return ok;
}

// libspeechd's error text (which the caller frees), without its "Error: ".
std::string Taken(char* error, const char* otherwise) {
  std::string text = error != nullptr ? error : otherwise;
  std::free(error);
  if (text.rfind("Error: ", 0) == 0) text.erase(0, 7);
  return text;
}

// Connects to the server SPEECHD_ADDRESS names, or to the session's,
// which libspeechd starts when it is not running. Null, with the reason,
// when there is none.
SPDConnection* Connect(std::string& reason) {
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  if (address == nullptr) {
    reason = "SPEECHD_ADDRESS: " + Taken(error, "not a speech server's address");
    return nullptr;
  }
  const bool named = std::getenv("SPEECHD_ADDRESS") != nullptr;
  std::string unreachable;
  const bool listening = address->method != SPD_METHOD_UNIX_SOCKET ||
                         Listening(address->unix_socket_name, unreachable);
  SPDConnection* connection = nullptr;
  if (listening || !named) {
    // Only the session's own server is started when it is missing: a
    // named one is the caller's to run.
    connection = spd_open2("pixed", "main", nullptr, SPD_MODE_SINGLE, address, named ? 0 : 1, &error);
    if (connection == nullptr) {
      const std::string why = Taken(error, "the speech server did not answer");
      reason = listening ? why : unreachable + ", and speech-dispatcher could not be started";
    }
  } else {
    reason = unreachable;
  }
  SPDConnectionAddress__free(address);
  return connection;
}

}  // namespace

// The thread's work: connect, then hand each sentence over in turn.
void Speech::Hand(const std::shared_ptr<Line>& line) {
  std::string reason;
  SPDConnection* connection = Connect(reason);
  if (connection == nullptr) {
    line->mute = true;
    TellNoSpeech(reason);
  }
  std::unique_lock lock(line->mutex);
  while (connection != nullptr) {
    line->changed.wait(lock, [&] { return !line->queue.empty() || line->ending; });
    if (line->queue.empty()) break;
    const Sentence sentence = std::move(line->queue.front());
    line->queue.pop_front();
    lock.unlock();
    const bool taken = spd_say(connection, PriorityOf(sentence.kind), sentence.text.c_str()) >= 0;
    lock.lock();
    if (!taken) {
      line->mute = true;
      TellNoSpeech("the speech server stopped taking sentences");
      break;
    }
  }
  line->queue.clear();
  lock.unlock();
  if (connection != nullptr) spd_close(connection);
  lock.lock();
  line->ended = true;
  line->changed.notify_all();
}

Speech::Speech() : line_(std::make_shared<Line>()) {
  // The thread takes none of the program's signals (SIGINT, SIGTERM and
  // SIGHUP are the main thread's, at its waits), and a server gone away
  // fails its write instead of raising SIGPIPE.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread(Hand, line_);
  } catch (const std::system_error& error) {
    line_->mute = true;
    line_->ended = true;
    TellNoSpeech(std::string("no thread for it: ") + error.what());
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Speech::~Speech() {
  if (!thread_.joinable()) return;
  std::unique_lock lock(line_->mutex);
  line_->ending = true;
  line_->changed.notify_all();
  const bool ended = line_->changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return line_->ended; });
  lock.unlock();
  // A server that holds the thread up keeps it: the program does not wait.
  if (ended) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

void Speech::Say(const Sentence& sentence) {
  if (line_->mute.load(std::memory_order_relaxed)) return;
  {
    const std::lock_guard lock(line_->mutex);
    line_->queue.push_back(sentence);
  }
  line_->changed.notify_one();
}
