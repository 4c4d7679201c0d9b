// The words for a colour number: what the title, the page's panel and its
// palette say beside the number. The number is always given with the name,
// so two numbers may share one.
#pragma once

#include <string>

// The name of colour number 0 to 255 of the 256-colour palette (its first
// 16 are the 16-colour mode's): the 16 base colours by their own names,
// the black and white entries of the 256 as "black" and "white", and every
// other by one rule from its red, green and blue: a grey by its lightness;
// a colour by its hue (one of twelve), with "light" or "pale" when it is
// bright and mixed with white, "greyish" when it is dark and mixed with
// grey, and "dark" or "very dark" by how bright its brightest part is.
// Numbers outside 0 to 255 are named by their low 8 bits.
const std::string& ColourName(int number);
