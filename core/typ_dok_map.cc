// The document-type map: F4 document-type codes to the target's codes 1..21.
#include "core/tras_param.h"

void CTrasParam::InitTypDokMap() {
  static const BYTE kPairs[][2] = {
      {2, 2},   {4, 4},   {1, 1},   {3, 3},   {12, 6},  {14, 8},  {11, 5},
      {13, 7},  {22, 9},  {23, 10}, {24, 11}, {25, 12}, {26, 13}, {51, 17},
      {52, 18}, {53, 19}, {54, 20}, {27, 14}, {41, 15}, {42, 16}, {56, 21},
  };
  for (const auto& pair : kPairs) m_mapTypDok.SetAt(pair[0], pair[1]);
}

// The map is static, so one fill serves all objects. With the pairs above, 12 gives 6 and 22 gives
// 9, while 5, which is in no pair, gives 0.
BYTE CTrasParam::GetF4TypDok2KV(BYTE bTyp) {
  if (m_mapTypDok.GetCount() <= 0) InitTypDokMap();
  BYTE target = 0;
  if (m_mapTypDok.Lookup(bTyp, target)) return target;
  return 0;
}
