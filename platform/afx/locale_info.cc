#include "platform/afx/locale_info.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The first of the environment variables that is set and not empty, as the
// C library picks a category's locale for setlocale(category, "").
std::string EnvironmentLocale(const char* category_variable) {
  for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return "C";
}

bool IsUtf8(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

std::optional<std::string> ToUtf8(const char* text, const char* codeset) {
  if (IsUtf8(codeset)) return std::string(text);
  iconv_t cd = ::iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(in.size() * 4 + 4, '\0');  // no single byte grows beyond 4 in UTF-8
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  std::size_t r = ::iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  ::iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Month names as a month is named by itself (the nominative, in languages
// that inflect them), where the C library has them; the plain ones else.
#if defined(__GLIBC__) && defined(__GLIBC_PREREQ)
#if __GLIBC_PREREQ(2, 27)
#define TRAS_HAVE_NOMINATIVE_MONTHS 1
#endif
#endif
#ifdef TRAS_HAVE_NOMINATIVE_MONTHS
constexpr nl_item kFullMonth1 = __ALTMON_1;
constexpr nl_item kAbbreviatedMonth1 = _NL_ABALTMON_1;
#else
constexpr nl_item kFullMonth1 = MON_1;
constexpr nl_item kAbbreviatedMonth1 = ABMON_1;
#endif

// The nl_langinfo item for a time name, 0 when LCType names none.
nl_item TimeItem(LCTYPE type) {
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SMONTHNAME12) {
    return static_cast<nl_item>(kFullMonth1 + static_cast<int>(type - LOCALE_SMONTHNAME1));
  }
  if (type >= LOCALE_SABBREVMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12) {
    return static_cast<nl_item>(kAbbreviatedMonth1 + static_cast<int>(type - LOCALE_SABBREVMONTHNAME1));
  }
  if (type >= LOCALE_SDAYNAME1 && type <= LOCALE_SDAYNAME7) {
    // The C library counts from Sunday (DAY_1), the platform from Monday.
    const int day = static_cast<int>(type - LOCALE_SDAYNAME1);  // 0 = Monday
    return static_cast<nl_item>(DAY_1 + (day + 1) % 7);
  }
  return 0;
}

// The item's text in UTF-8, or nothing.
std::optional<std::string> LookUp(LCID id, LCTYPE type) {
  nl_item item = 0;
  int category_mask = 0;
  const char* variable = nullptr;
  if (type == LOCALE_SDECIMAL || type == LOCALE_STHOUSAND) {
    item = type == LOCALE_SDECIMAL ? RADIXCHAR : THOUSEP;
    category_mask = LC_NUMERIC_MASK;
    variable = "LC_NUMERIC";
  } else {
    item = TimeItem(type);
    if (item == 0) return std::nullopt;
    category_mask = LC_TIME_MASK;
    variable = "LC_TIME";
  }

  std::string name;
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT) {
    name = EnvironmentLocale(variable);
  } else if (id == LOCALE_INVARIANT) {
    name = "C";
  } else {
    return std::nullopt;
  }

  // The character set of the category's texts is that of the same locale's
  // LC_CTYPE, so both come from one name.
  locale_t locale = ::newlocale(category_mask | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return std::nullopt;
  const char* text = ::nl_langinfo_l(item, locale);
  if (type >= LOCALE_SMONTHNAME1 && type <= LOCALE_SABBREVMONTHNAME12 && (text == nullptr || text[0] == '\0')) {
    // A locale without nominative forms: the plain names.
    const bool full = type <= LOCALE_SMONTHNAME12;
    const int month = static_cast<int>(type - (full ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1));
    text = ::nl_langinfo_l(static_cast<nl_item>((full ? MON_1 : ABMON_1) + month), locale);
  }
  std::optional<std::string> result;
  if (text != nullptr) result = ToUtf8(text, ::nl_langinfo_l(CODESET, locale));
  ::freelocale(locale);
  return result;
}

}  // namespace

int GetLocaleInfoA(LCID Locale, LCTYPE LCType, LPSTR lpLCData, int cchData) {
  if (cchData < 0) return 0;
  std::optional<std::string> text = LookUp(Locale, LCType);
  if (!text) return 0;
  const std::size_t needed = text->size() + 1;
  if (needed > static_cast<std::size_t>(INT32_MAX)) return 0;
  if (cchData == 0) return static_cast<int>(needed);
  if (lpLCData == nullptr || static_cast<std::size_t>(cchData) < needed) return 0;
  std::memcpy(lpLCData, text->c_str(), needed);
  return static_cast<int>(needed);
}
