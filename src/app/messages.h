#pragma once

namespace app {

// Shows the database session's messages (the error routine, the transaction convention) in
// the GUI kit's message boxes.
void connectMessagesToKit();

}  // namespace app
