// Whether the desktop's screen reader runs, asked of a private session bus
// (dbus-daemon) on which the test itself plays the accessibility bus's
// status object, or of no bus at all.
#include <gtest/gtest.h>

#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "backends/window/screen_reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The environment variable set for the test's length, put back after it.
class EnvSet {
 public:
  EnvSet(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvSet() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenReader, NoSessionBusMeansNone) {
  char pattern[] = "/tmp/pixed-bus.XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  {
    // A bus address where nothing listens.
    EnvSet bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir / "bus").string());
    EXPECT_FALSE(ScreenReaderRunning());
  }
  {
    // No address and no bus in the runtime folder: none is started.
    EnvSet bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    EnvSet runtime("XDG_RUNTIME_DIR", dir.string());
    EnvSet display("DISPLAY", std::nullopt);
    EXPECT_FALSE(ScreenReaderRunning());
  }
  fs::remove_all(dir);
}

// A private session bus, and on it the status object of the accessibility
// bus with ScreenReaderEnabled as the test sets it (or no such service).
class PrivateBus : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pixed-bus.XXXXXX";
    dir_ = mkdtemp(pattern);
    address_ = "unix:path=" + (dir_ / "bus").string();
    const std::string listen = "--address=" + address_;
    char* args[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"),
                    const_cast<char*>(listen.c_str()), nullptr};
    if (posix_spawnp(&daemon_, "dbus-daemon", nullptr, nullptr, args, environ) != 0) {
      daemon_ = -1;
      GTEST_FAIL() << "dbus-daemon could not be started (scripts/deps installs it)";
    }
    // Up once a client gets through.
    for (int i = 0; i < 200 && bus_ == nullptr; ++i) {
      bus_ = g_dbus_connection_new_for_address_sync(
          address_.c_str(),
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
      if (bus_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(bus_, nullptr) << "the private bus did not come up at " << address_;
  }
  void TearDown() override {
    if (loop_ != nullptr) {
      g_main_loop_quit(loop_);
      serving_.join();
      g_main_loop_unref(loop_);
    }
    if (bus_ != nullptr) {
      g_dbus_connection_close_sync(bus_, nullptr, nullptr);
      g_object_unref(bus_);
    }
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // Owns org.a11y.Bus and serves /org/a11y/bus with the property.
  void ServeStatus(bool enabled) {
    enabled_ = enabled;
    static const char kXml[] =
        "<node><interface name='org.a11y.Status'>"
        "<property name='ScreenReaderEnabled' type='b' access='readwrite'/>"
        "<property name='IsEnabled' type='b' access='readwrite'/>"
        "</interface></node>";
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    ASSERT_NE(node, nullptr);
    GMainContext* context = g_main_context_new();
    loop_ = g_main_loop_new(context, FALSE);
    g_main_context_push_thread_default(context);
    static const GDBusInterfaceVTable vtable = {nullptr, &PrivateBus::Property, nullptr, {}};
    const guint id = g_dbus_connection_register_object(bus_, "/org/a11y/bus", node->interfaces[0], &vtable,
                                                       this, nullptr, nullptr);
    g_main_context_pop_thread_default(context);
    g_dbus_node_info_unref(node);
    ASSERT_NE(id, 0u);
    GVariant* owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.a11y.Bus", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    ASSERT_NE(owned, nullptr);
    guint32 reply = 0;
    g_variant_get(owned, "(u)", &reply);
    g_variant_unref(owned);
    ASSERT_EQ(reply, 1u) << "not the primary owner of org.a11y.Bus";
    serving_ = std::thread([this, context] {
      g_main_context_push_thread_default(context);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context);
      g_main_context_unref(context);
    });
  }

  static GVariant* Property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                            GError**, gpointer self) {
    const bool enabled = static_cast<PrivateBus*>(self)->enabled_;
    // IsEnabled (the toolkit's accessibility) is on either way: only the
    // screen reader's own property counts.
    return g_variant_new_boolean(std::string(name) == "IsEnabled" ? TRUE : enabled ? TRUE : FALSE);
  }

  fs::path dir_;
  std::string address_;
  pid_t daemon_ = -1;
  GDBusConnection* bus_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread serving_;
  std::atomic<bool> enabled_{false};
};

TEST_F(PrivateBus, TheScreenReadersOwnPropertyDecides) {
  ServeStatus(true);
  EnvSet bus("DBUS_SESSION_BUS_ADDRESS", address_);
  EXPECT_TRUE(ScreenReaderRunning());
  enabled_ = false;
  EXPECT_FALSE(ScreenReaderRunning());
}

// No accessibility bus on the session bus: no screen reader (and none is
// started to ask).
TEST_F(PrivateBus, NoAccessibilityBusMeansNone) {
  EnvSet bus("DBUS_SESSION_BUS_ADDRESS", address_);
  EXPECT_FALSE(ScreenReaderRunning());
}

}  // namespace
