// The test device: the same framebuffer, keys from a script, a virtual
// clock, and the 80 x 25 grid console.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/device.h"
#include "kit/text_grid.h"

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {};

// Thrown when the program waits for a key while the screen holds a pixel
// that was never presented: the window would not show it.
struct UnpresentedPixel : std::logic_error {
  using std::logic_error::logic_error;
};

// One entry of a script: a key press's characters, or a pointer event.
struct ScriptEntry {
  std::string keys;
  std::optional<PointerEvent> pointer;
  bool inPause = false;  // the pointer event comes during the next pause
  std::string tool = {};  // a choice of the pointer's tool, as the page's buttons make it
  int colour = -1;       // a palette click on this colour (0 to 255), or none
  std::string open = {};  // a gallery's choice of this stored picture (NAME.PIX), or none
};

// Splits a key script into key presses and pointer events. Characters
// stand for themselves; {Name} is a named key (see NamedKey), so "{Up}" is
// 0 then 'H'; {ACTION X,Y} is a pointer event at screen pixel (X, Y), with
// ACTION press, drag, release, right, wheelup or wheeldown (see
// PointerAction), and {ACTION X,Y paused} one that comes while the program
// pauses (in an animation); {tool NAME} is a choice of the pointer's tool
// (a lowercase word, such as line), handed to onTool when the program next
// waits for input; {colour N} is a click on colour N of a palette (the
// page's), which the program takes as the keys the editor's colour chooser
// gives for it where it waits (graphics/colour_choice.h), and passes over
// where it gives none; {open NAME} is a choice of the stored picture
// NAME.PIX in a gallery (the page's), taken as the keys of the editor's
// picture opener (graphics/picture_choice.h), passed over where it gives
// none. A '{' that opens none of them stands for itself.
std::vector<ScriptEntry> ParseKeyScript(const std::string& script);


class HeadlessDevice : public ScreenDevice, public GridConsole {
 public:
  HeadlessDevice();

  // Appends key presses and pointer events to the script.
  void AddKeys(const std::string& script);
  void AddPointer(const PointerEvent& event);

  // The screen side.
  bool OpenScreen(int width, int height, bool palette256, std::string& reason) override;
  void CloseScreen() override;
  void SetTitle(const std::string& text) override { title = text; }
  bool ShowsStatus() const override { return showsStatus; }
  void ShowStatus(const std::string& text) override;
  bool Narrates() const override { return narrates; }
  void Say(const Sentence& sentence) override;
  void Present(const Framebuffer& fb, const ScreenChange& change) override;
  // A pointer event next in the script is dropped (counted in
  // pointersDropped): it came while a key was awaited. A palette click
  // that stands for no keys in the wait is passed over (counted in
  // coloursPassed). One that was to
  // come in a pause throws std::logic_error: the program paused not.
  bool WaitScreenKey(std::string& keys) override;
  bool WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) override;
  // Pointer events next in the script that come in a pause are dropped.
  void Delay(unsigned ms) override;
  // The console side, over the grid.
  bool WaitKey(std::string& keys) override;
  void Write(const std::string& text) override;
  void ErrorWrite(const std::string& text) override;

  // What a window would show: the spans handed to Present, copied as given.
  const std::vector<uint8_t>& Presented() const { return presented_; }
  // The first pixel where the framebuffer differs from what was presented,
  // as "pixel (x, y) is c on the screen but p was presented", or "".
  std::string UnpresentedChange(const Framebuffer& fb) const;

  // Settings.
  bool failOpen = false;  // the screen cannot be opened
  std::string failReason = "no display";
  // Called at every present, and after each key press is taken.
  std::function<void(const Framebuffer&)> onPresent;
  std::function<void()> onKey;
  // Called at every wait for a key or the pointer, when the entry at
  // nextKey is the next to be taken (pointer events that the wait drops
  // passed over already), and again after palette clicks that stand for
  // nothing there were passed over.
  std::function<void()> onWait;
  // Takes a {tool NAME} entry of the script; without it such an entry
  // throws std::logic_error.
  std::function<void(const std::string& name)> onTool;
  bool breakWhenExhausted = false;  // end of script acts as a break request
  bool showsStatus = true;          // takes the status as the window does
  bool narrates = true;             // takes the editor's sentences

  // What happened.
  std::vector<ScriptEntry> script;
  size_t nextKey = 0;
  int pointersDropped = 0;
  int coloursPassed = 0;
  uint64_t virtualMs = 0;
  std::vector<unsigned> delays;
  int presents = 0;
  int keysRead = 0;
  bool screenOpen = false;
  int openedWidth = 0;
  int openedHeight = 0;
  bool openedPalette256 = false;
  std::string console;  // everything written to the console, in order
  std::string errors;   // everything written to standard error
  std::string title;    // the window's title, as last set
  std::string status;   // the editor's status at the last key wait
  // The status at every key wait, in order.
  std::vector<std::string> statuses;
  // What the window's title would be now: the title with the status.
  std::string WindowTitle() const;
  // Every sentence the editor said, in its place among the key waits, the
  // presents and the pauses: how many of each came before it.
  struct SaidSentence {
    Sentence sentence;
    int keysReadBefore = 0;
    int presentsBefore = 0;
    size_t pausesBefore = 0;
  };
  std::vector<SaidSentence> said;
  // The texts alone, in order.
  std::vector<std::string> SaidTexts() const;

 private:
  bool NextKey(std::string& keys, std::optional<PointerEvent>* pointer);
  void DropPointers(bool pausing);
  // Hands the tool choices next in the script to onTool.
  void TakeTools();
  // Every wait on the screen checks that the window would show all that
  // was drawn.
  void CheckPresented() const;

  std::vector<uint8_t> presented_;  // openedWidth x openedHeight
};
