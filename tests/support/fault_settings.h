// The settings that start a real executable with faults injected at its
// system calls (support/faults/fault_injection.cpp, preloaded): fault is
// the AR_FAULT setting, such as "write:VNAR0119.DAT:0:enospc:1".
#pragma once

#include <string>
#include <vector>

std::vector<std::string> fault_settings(const std::string& fault);

// The same settings put into this process's environment, for every program
// it starts from now on (a session that starts programs itself); and taken
// out again (ASAN_OPTIONS keeps its addition, which is harmless).
void inject_faults_in_children(const std::string& fault);
void stop_injecting_faults();
