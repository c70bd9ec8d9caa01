/*
 * Waits on the thread's message queue without removing anything from it.
 */
#include <windows.h>

#include "PendingInput.h"

bool FetchPendingInput(int milliseconds) {
  const DWORD waited = ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(milliseconds), QS_ALLINPUT,
                                                     MWMO_INPUTAVAILABLE);
  // With zero handles, WAIT_OBJECT_0 itself means input; a timeout gives false.
  return waited == WAIT_OBJECT_0;
}
