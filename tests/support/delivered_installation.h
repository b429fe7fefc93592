// The installation the system is delivered with, for tests that run the
// real executables against it: the installation sources of install/
// compiled by arinstall into a test's directory (with empty data files),
// and the executables of the build in its APROGS directory. Programs run
// with that directory as their current directory, as ./arterm start runs
// them.
#pragma once

#include <string>
#include <vector>

// Builds the installation in dir (ending with '/'); "" when it was built,
// else what went wrong.
std::string build_delivered_installation(const std::string& dir);

// The settings of a program of the installation at the station.
std::vector<std::string> installation_settings(int station);

// Marks the station as not set up in the installation's UTCONFIG.DAT.
void undefine_station(const std::string& dir, int station);
