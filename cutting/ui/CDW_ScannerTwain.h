// A scanner interface with no driver behind it on this platform: nothing creates one, and an
// object that exists answers that no scanner is available.
#pragma once

#include <cstdint>

class CDW_ScannerTwain {
 public:
  explicit CDW_ScannerTwain(std::int32_t value = 0) : value_(value) {}
  virtual ~CDW_ScannerTwain() {}
  virtual std::int32_t GetValue() const { return value_; }
  virtual bool IsAvailable() const { return false; }
  // Nothing is open, so closing always succeeds.
  virtual bool Close() { return true; }

 private:
  std::int32_t value_;
};
