// What the fuzz targets check of the values and errors the engine delivers:
// that a decoded value is of its field's type and well-formed (text in valid
// UTF-8, numbers finite and as a correctly rounded conversion reads them,
// dates real), that two reads of one field agree, and that a variant carries
// the value the reader decoded. Each check answers an empty string when it
// holds, else what is wrong, for FUZZ_CHECK to print.
#pragma once

#include <string>
#include <string_view>

#include "platform/afx/ole_variant.h"
#include "platform/xbase/error.h"
#include "platform/xbase/field.h"
#include "platform/xbase/value.h"

namespace fuzzing {

bool IsValidUtf8(std::string_view text);

// A value for a message: its kind and contents, binary bytes in hex.
std::string Describe(const xbase::Value& v);
// Same kind and same contents.
bool SameValue(const xbase::Value& a, const xbase::Value& b);

// Whether `v`, decoded from `raw` (the stored bytes of `field`), is what
// such a field may give. Empty when it is.
std::string CheckDecoded(const xbase::FieldDescriptor& field, std::string_view raw,
                         const xbase::Value& v);

// Whether a reader error about one field of one record says which: the
// table file, the field and the 1-based record, in its fields and its text.
std::string CheckFieldError(const xbase::Error& e, const std::string& table_path,
                            const xbase::FieldDescriptor& field, std::uint32_t recno);

// Whether `var` is the variant that the recordset makes of `v`.
bool VariantHolds(const COleVariant& var, const xbase::Value& v);
// The reader value that the recordset made `var` of (Null for a kind it
// never makes).
xbase::Value ValueOf(const COleVariant& var);

}  // namespace fuzzing
