// How a failed PostgreSQL connection is put to the user: libpq's verbose
// account read back as its default words with the server's SQLSTATE, and
// the advice that each cause gets.
#include "host/export/pg_connection.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(PgConnectionWordsTest, TheVerboseAccountReadsAsTheDefaultOneWithItsCode) {
  struct Case {
    const char* verbose;
    const char* words;
    const char* sqlstate;
  };
  const Case cases[] = {
      {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  3D000: database \"nope\" does not "
       "exist\nLOCATION:  InitPostgres, postinit.c:948",
       "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  database \"nope\" does not exist",
       "3D000"},
      {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  28P01: password authentication "
       "failed for user \"u\"\nLOCATION:  auth_failed, auth.c:335\npassword retrieved from file \"/home/u/.pgpass\"",
       "connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  password authentication failed for "
       "user \"u\"\npassword retrieved from file \"/home/u/.pgpass\"",
       "28P01"},
      // libpq's own failures carry no code.
      {"connection to server on socket \"/tmp/y/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server "
       "running locally and accepting connections on that socket?",
       "connection to server on socket \"/tmp/y/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server "
       "running locally and accepting connections on that socket?",
       ""},
      // Two hosts tried: the code of the last one that answered.
      {"connection to server at \"a\" failed: FATAL:  28000: role \"x\" does not exist\nLOCATION:  f, g.c:1\n"
       "connection to server at \"b\" failed: FATAL:  3D000: database \"d\" does not exist",
       "connection to server at \"a\" failed: FATAL:  role \"x\" does not exist\n"
       "connection to server at \"b\" failed: FATAL:  database \"d\" does not exist",
       "3D000"},
      // A colon and spaces in a path are no code.
      {"connection to server on socket \"/tmp/a:  BCDEF/s\" failed: fe_sendauth: no password supplied",
       "connection to server on socket \"/tmp/a:  BCDEF/s\" failed: fe_sendauth: no password supplied", ""},
  };
  for (const Case& c : cases) {
    std::string sqlstate;
    EXPECT_EQ(tras_host::ServerWords(c.verbose, &sqlstate), c.words);
    EXPECT_EQ(sqlstate, c.sqlstate) << c.verbose;
  }
}

TEST(PgConnectionWordsTest, EachCauseGetsItsOwnAdvice) {
  struct Case {
    const char* sqlstate;
    bool needed, used;
    const char* says;  // "" for no advice at all
  };
  const Case cases[] = {
      {"3D000", false, true, "make the database first (createdb 'my db'"},
      {"", true, false, "the server asks for a password and none was found: put it in ~/.pgpass"},
      {"28P01", false, true, "the server refused the password: it comes from PGPASSWORD when that is set"},
      {"28000", false, true, "the server refused the password"},
      {"28000", false, false, ""},  // a role that does not exist, or no pg_hba.conf line
      {"", false, false, ""},       // no server there
      {"53300", false, true, ""},   // too many connections
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sqlstate) + (c.needed ? " needed" : "") + (c.used ? " used" : ""));
    std::string advice = tras_host::ConnectionAdvice(c.sqlstate, c.needed, c.used, "my db");
    if (*c.says == '\0') {
      EXPECT_EQ(advice, "");
      continue;
    }
    EXPECT_EQ(advice.rfind("; ", 0), 0u) << advice;
    EXPECT_NE(advice.find(c.says), std::string::npos) << advice;
    if (std::string(c.sqlstate) == "3D000") {
      EXPECT_EQ(advice.find("password"), std::string::npos) << advice;
    }
  }
}

}  // namespace
