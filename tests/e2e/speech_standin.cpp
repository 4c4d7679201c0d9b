// pixed_speech_standin SOCKET LOG: a stand-in for the speech server, so
// that the window's speech is tested without one (and without sound).
// Listens on the unix socket SOCKET (the program is pointed at it with
// SPEECHD_ADDRESS=unix_socket:SOCKET), answers the SSIP commands a client
// sends as the server would, and appends to LOG one line per spoken text:
// the priority in force, a tab, and the text (a line break in it as "\n").
// Any other command is answered and logged as "? COMMAND", so that a test
// sees it. Prints "listening" on standard output once clients may connect,
// and runs until it is ended.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Client {
  int fd = -1;
  std::string input;         // received, not yet a whole line
  std::string priority = "text";  // SSIP's default for a new client
  bool receiving = false;    // between SPEAK and the lone "."
  std::string text;
  bool firstLine = true;
};

int logFd = -1;
int messages = 0;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void Log(const std::string& line) {
  const std::string entry = line + "\n";
  if (::write(logFd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size())) std::perror("log");
}

void Reply(Client& client, const std::string& lines) {
  const std::string out = lines + "\r\n";
  size_t sent = 0;
  while (sent < out.size()) {
    const ssize_t n = ::send(client.fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// One line from the client, without its CR LF.
void Take(Client& client, const std::string& line) {
  if (client.receiving) {
    if (line == ".") {
      client.receiving = false;
      std::string shown;
      for (char c : client.text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
      Log(client.priority + "\t" + shown);
      Reply(client, "225-" + std::to_string(++messages) + "\r\n225 OK MESSAGE QUEUED");
      return;
    }
    // A line that starts with a dot comes with it doubled.
    const std::string data = line.rfind("..", 0) == 0 ? line.substr(1) : line;
    if (!client.firstLine) client.text += "\n";
    client.text += data;
    client.firstLine = false;
    return;
  }
  const std::string command = Upper(line);
  if (command.rfind("SET SELF CLIENT_NAME ", 0) == 0) {
    Reply(client, "208 OK CLIENT NAME SET");
  } else if (command.rfind("SET SELF PRIORITY ", 0) == 0) {
    std::string priority = line.substr(std::strlen("SET SELF PRIORITY "));
    for (char& c : priority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (priority == "important" || priority == "message" || priority == "text" || priority == "notification" ||
        priority == "progress") {
      client.priority = priority;
      Reply(client, "202 OK PRIORITY SET");
    } else {
      Log("? " + line);
      Reply(client, "407 ERR UNKNOWN PRIORITY");
    }
  } else if (command == "SPEAK") {
    client.receiving = true;
    client.text.clear();
    client.firstLine = true;
    Reply(client, "230 OK RECEIVING DATA");
  } else if (command == "QUIT") {
    Reply(client, "231 HAPPY HACKING");
    ::close(client.fd);
    client.fd = -1;
  } else {
    Log("? " + line);
    Reply(client, "500 ERR INVALID COMMAND");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOCKET LOG\n", argv[0]);
    return 2;
  }
  logFd = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0) {
    std::perror(argv[2]);
    return 1;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(argv[1]) >= sizeof address.sun_path) {
    std::fprintf(stderr, "socket path too long: %s\n", argv[1]);
    return 1;
  }
  std::strcpy(address.sun_path, argv[1]);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ::unlink(argv[1]);
  if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 8) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("listening\n");
  std::fflush(stdout);
  std::vector<Client> clients;
  for (;;) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Client& c : clients) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        clients.emplace_back();
        clients.back().fd = fd;
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      Client& client = clients[i - 1];
      char buffer[4096];
      const ssize_t n = ::read(client.fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(client.fd);
        client.fd = -1;
        continue;
      }
      client.input.append(buffer, static_cast<size_t>(n));
      size_t end;
      while (client.fd >= 0 && (end = client.input.find("\r\n")) != std::string::npos) {
        const std::string line = client.input.substr(0, end);
        client.input.erase(0, end + 2);
        Take(client, line);
      }
    }
    std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
  }
}
