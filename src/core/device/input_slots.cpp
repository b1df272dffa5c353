// The text and stream send-file slots.

#include "device/input_slots.h"

bool TextInputSlot::ReadNextByte(unsigned char& byte)
{
    if (pos_ >= text_.size())
        return false;
    byte = static_cast<unsigned char>(text_[pos_++]);
    return true;
}

bool StreamInputSlot::ReadNextByte(unsigned char& byte)
{
    if (!stream_)
        return false;
    int c = std::fgetc(stream_);
    if (c == EOF)
        return false;
    byte = static_cast<unsigned char>(c);
    return true;
}
