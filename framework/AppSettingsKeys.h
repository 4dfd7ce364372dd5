// The plain preference keys of TDW_AppSettings, one table per value type, in load order. Each row
// names the key, the member and its default; the tables drive Load, Save and ResetToDefaults.
#pragma once

#include <cstdint>

#include "framework/TDW_AppSettings.h"

struct TDW_BoolKey {
  const char* key;
  bool TDW_AppSettings::*member;
  bool value;
};
struct TDW_IntKey {
  const char* key;
  std::int32_t TDW_AppSettings::*member;
  std::int32_t value;
};
struct TDW_UIntKey {
  const char* key;
  std::uint32_t TDW_AppSettings::*member;
  std::uint32_t value;
};
struct TDW_DoubleKey {
  const char* key;
  double TDW_AppSettings::*member;
  double value;
};
template <typename Row>
struct TDW_KeyTable {
  const Row* rows;
  std::size_t count;
  const Row* begin() const { return rows; }
  const Row* end() const { return rows + count; }
};

TDW_KeyTable<TDW_BoolKey> GetBoolKeys();
TDW_KeyTable<TDW_IntKey> GetIntKeys();
TDW_KeyTable<TDW_UIntKey> GetUIntKeys();
TDW_KeyTable<TDW_DoubleKey> GetDoubleKeys();
// The five snap keys, read after the grid snap flag has been cleared.
TDW_KeyTable<TDW_BoolKey> GetSnapKeys();
