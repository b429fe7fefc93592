// Shared between the parts of the message code: showing one message record.
#pragma once

#include "runtime/core/messages.h"

// Shows record (message `number`, call site `site`) in the one-line, console
// or window form, reading its further lines from the message file open on
// handle (-1: none). Sets the message-shown flag. Does not end the process
// for severity 'F'; the caller does.
void present_message(int site, int number, const MessageRecord& record, int handle,
                     const char* text);

// Big-endian 32-bit number at p.
uint32_t message_load32(const uint8_t* p);
