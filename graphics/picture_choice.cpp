#include "graphics/picture_choice.h"

namespace {

PictureOpener currentOpener = nullptr;

}  // namespace

void SetPictureOpener(PictureOpener opener) { currentOpener = opener; }

std::string PictureChoiceKeys(const std::string& fileName) {
  return currentOpener != nullptr ? currentOpener(fileName) : std::string();
}
