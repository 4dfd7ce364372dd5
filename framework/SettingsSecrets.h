// Encipherment of the secrets the settings keep (the link password, the account token).
//
// The key is never built into the program: it is derived from 32 random bytes kept in a file of
// their own beside the preferences ("stored-values.key", mode 0600, made on first need), and from a
// context text (for the token: the user name). Losing that file only makes the stored secrets
// unreadable; they then read as empty.
#pragma once

#include <cstdint>
#include <vector>

class CDW_String;

// False when the key file cannot be made or read.
bool EncipherSettingValue(const char* context, const CDW_String& plain, std::vector<std::uint8_t>& out);
// False (plain unchanged) when there is no key file, or the bytes were altered or made with another
// key or context.
bool DecipherSettingValue(const char* context, const std::uint8_t* bytes, std::int32_t length,
                          CDW_String& plain);
