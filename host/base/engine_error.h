// Engine failures as the program reports them: the engine's own description
// (which names the file, field or record), its error number, where the
// program was, and what the user can do about it.
#pragma once

#include <string>

class CException;

namespace afx::fs {
struct Error;
}

namespace tras_host {

// The text for an engine failure: "<context>: <description> (error N); <what
// to do>". e is read, not deleted.
std::string DescribeEngineError(const CException* e, const std::string& context);

// A failure of the file layer other than a missing name, as the program
// reports it: `access to "<path>" is not permitted (<detail>); let the user
// running tras read ...`, or `"<path>": <detail>; check that the files can
// be read`.
std::string FileFailureText(const afx::fs::Error& error);

// Deletes e and throws a data error with its description.
[[noreturn]] void ThrowEngineError(CException* e, const std::string& context);

}  // namespace tras_host
