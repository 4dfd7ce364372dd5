// Base of the generic devices the connection holder creates: each knows the cutter it serves
// (borrowed) and either does the work itself or wraps a chip- or library-specific transport.
#pragma once

#include "devices/transports/CDW_Device.h"

class CDW_KoltCutter;

class CDW_KoltDevice_GenericBase : public CDW_Device {
 public:
  explicit CDW_KoltDevice_GenericBase(CDW_KoltCutter* cutter) : cutter_(cutter) {}
  CDW_KoltCutter* GetCutter() const { return cutter_; }

 protected:
  CDW_KoltCutter* cutter_;
};
