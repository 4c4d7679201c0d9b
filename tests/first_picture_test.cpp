// The README's "Your first picture", key for key: a newcomer who follows it
// ends with the picture saved and can open it again.
#include <gtest/gtest.h>

#include <string>

#include "screen/editor_state.h"
#include "tests/harness.h"

namespace {

// Cell (c, r) of a saved picture: its number is line 3 + r * width + c.
std::string CellLine(const std::string& file, int width, int c, int r) {
  size_t at = 0;
  for (int line = 0; line < 2 + r * width + c; ++line) at = file.find("\r\n", at) + 2;
  return file.substr(at, file.find("\r\n", at) - at);
}

TEST(FirstPicture, TheReadmeStepsSaveAPictureThatOpensAgain) {
  TempDir dir;
  const std::string keys =
      "+++"                              // 2. a colour other than black
      "{Down}{Down}{Down}{Enter}"        // 3. "Edit picture"
      " {Right}{Right} {PgDn} {F4}{Right}{F4}"  // 4. paint, diagonally, continuously
      "{Esc}{Up}{Up}{Enter}"             // 5. "Save picture"
      "CAT{Enter}"                       // 6. a name
      "{Up}{Up}{Enter}";                 // 7. "Exit"
  auto run = RunPixed({"v2"}, keys, dir.path());
  ASSERT_FALSE(run.exhausted);
  EXPECT_EQ(run.exitCode, 0);
  const std::string saved = FileBytes(dir / "CAT.PIX");
  ASSERT_EQ(saved.rfind("30\r\n30\r\n3\r\n0\r\n3\r\n", 0), 0u) << saved.substr(0, 40);
  EXPECT_EQ(CellLine(saved, 30, 2, 1), "0");  // PgDn moved without painting
  EXPECT_EQ(CellLine(saved, 30, 3, 1), "3");  // then painted
  EXPECT_EQ(CellLine(saved, 30, 4, 1), "3");  // the move under F4 painted

  auto again = RunPixed({"v2", "CAT.PIX"}, "", dir.path());
  ASSERT_TRUE(again.exhausted);
  EXPECT_EQ(Px(10 * 4 + 2, 10 * 1 + 2), 3);
  EXPECT_EQ(again.device->errors, "");
}

}  // namespace
