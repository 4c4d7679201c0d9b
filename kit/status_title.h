// The window's title with the editor's status beside it: "pixed - *CAT.PIX
// - Edit picture, colour 4 red, step 5, painting", plain ASCII between the
// two, which a window manager shows whatever the locale. The window shows
// it; the headless device makes the same, so that tests know what the
// window must show.
#pragma once

#include <string>

std::string TitleWithStatus(const std::string& title, const std::string& status);
