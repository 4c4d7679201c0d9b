/*
 * Both functions return at once, and side keeps the caller's value.
 */
#include "editing/size_dialog.h"

void RunSizeDialog() {}
void ReadSideLength(int16_t /*y*/, int8_t& /*side*/) {}
