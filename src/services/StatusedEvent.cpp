/*
 * Creates the shared pause event on first use, initially set.
 */
#include "services/StatusedEvent.h"

namespace zavek {

TStatusedEvent& SessionPauseEvent() {
  static TStatusedEvent event(true);
  return event;
}

}  // namespace zavek
