// The settings that start a real executable with faults injected at its
// system calls (support/faults/fault_injection.cpp, preloaded): fault is
// the AR_FAULT setting, such as "write:VNAR0119.DAT:0:enospc:1".
#pragma once

#include <string>
#include <vector>

std::vector<std::string> fault_settings(const std::string& fault);
