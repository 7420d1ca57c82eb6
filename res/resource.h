// Identifiers of the library's resources.
#pragma once

#define IDD_WYBOR_ZESTAWU 140
#define IDC_ZESTAWY 1013
#define IDS_ZLA_SCIEZKA 8610
#define IDS_BRAK_DOSTEPU 8611
