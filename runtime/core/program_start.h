// Program start and company context: the station configuration, the work
// date, the company selected at this station and the company record.
#pragma once

// The company selected at this station for the application: 0 with the code
// (2 characters and a terminator) in company, or a status (reported).
int company_lookup(const char* application, char* company);
