/*
 * Joins title and status with a dash, and leaves the title bare when there is no status.
 */
#include "kit/status_title.h"

std::string TitleWithStatus(const std::string& title, const std::string& status) {
  if (status.empty()) return title;
  return title + " - " + status;
}
