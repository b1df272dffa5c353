// The terminal window's requests carried out on a TSXComm.

#include "device/terminal_connection.h"

#include "device/tsxcomm.h"

void CSXCommTerminalConnection::QueueTerminalByte(uint8_t byte) { comm_.QueueTerminalByte(byte); }

void CSXCommTerminalConnection::ConfirmTerminalByte() { comm_.ReadyForNext = true; }

void CSXCommTerminalConnection::SendNoTerminalByte() { comm_.Transmit(kComTermNone); }

void CSXCommTerminalConnection::SetSendFile(SendFileSlot* slot) { comm_.SetSendFile(slot); }

void CSXCommTerminalConnection::ResetModule()
{
    comm_.Close();
    comm_.Open();
    comm_.Reset(true);
    // The program runs again from its start: whoever shows the link (the
    // debug commands above all) must see it running, so that Stop can reach it.
    comm_.SetRunning(true);
    comm_.NotifyProgramRestarted();
}

void CSXCommTerminalConnection::ClosePort() { comm_.Close(); }
