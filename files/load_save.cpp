/*
 * Both commands return at once, touching neither files nor the picture.
 */
#include "files/load_save.h"

void LoadPicture() {}
void SavePicture() {}
