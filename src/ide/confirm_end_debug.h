#pragma once
// ConfirmEndDebug: the question asked before a command takes the serial port from a debug session.

class TEditorForm;

// True when the command may go on: no device link exists, or the user
// answered Yes to "A debug session is in progress. Abort debugging?" and the
// window's EndDebug service ended the session. No or Cancel: false. A window
// that reports a device link but cannot end its session answers false, so
// the port is never taken from under a running session.
bool ConfirmEndDebug(TEditorForm& form);
