/*
 * Checks api::ParseCommand with a 64 KiB bound. Each malformed message must come back with an
 * error code and, where one field is to blame, that field's name. Well-formed commands must come
 * back with their type, id and fields intact. Every bad case goes through the same call, so a
 * failing row is identified by its SCOPED_TRACE label.
 */
#include "api/api_command.h"

#include <gtest/gtest.h>

namespace {

// One malformed message, with the error code and blamed field it must produce; an empty field
// means the error names no field.
struct BadCommand {
  const char* label;
  QByteArray message;
  const char* error;
  const char* field;
};

// Every way a message can be wrong: nothing of it reaches the console.
TEST(ApiCommand, BadMessagesAreNamedAndCarryNoCommand) {
  // The oversize case pads past 64 * 1024 bytes, the same bound the loop passes, so it must come
  // back as too_large with no field named. The 4.4e68 seat is valid JSON but no integer holds it,
  // so it is bad_field, not bad_json.
  const BadCommand cases[] = {
      {"not JSON", "{\"id\":1,", "bad_json", ""},
      {"an array", "[1,2]", "bad_json", ""},
      {"a bare number", "42", "bad_json", ""},
      {"no id", R"({"type":"give_floor","seat":5})", "bad_field", "id"},
      {"an object as id", R"({"id":{},"type":"give_floor","seat":5})", "bad_field", "id"},
      {"unknown type", R"({"id":1,"type":"format_disk"})", "unknown_type", ""},
      {"type not a text", R"({"id":1,"type":7})", "unknown_type", ""},
      {"seat as text", R"({"id":1,"type":"give_floor","seat":"5"})", "bad_field", "seat"},
      {"seat missing", R"({"id":1,"type":"give_floor"})", "bad_field", "seat"},
      {"seat negative", R"({"id":1,"type":"give_floor","seat":-1})", "bad_field", "seat"},
      {"seat beyond every integer", R"({"id":1,"type":"give_floor","seat":4.4e68})", "bad_field", "seat"},
      {"seat a fraction", R"({"id":1,"type":"give_floor","seat":1.5})", "bad_field", "seat"},
      {"channel as bool", R"({"id":1,"type":"close_microphone","channel":true})", "bad_field", "channel"},
      {"unknown list", R"({"id":"a","type":"remove_request","seat":5,"list":"votes"})", "bad_field", "list"},
      {"unknown vote type", R"({"id":1,"type":"start_vote","vote_type":"secret"})", "bad_field", "vote_type"},
      {"duration as text", R"({"id":1,"type":"start_vote","duration":"60"})", "bad_field", "duration"},
      {"subject as number", R"({"id":1,"type":"start_vote","subject":5})", "bad_field", "subject"},
      {"rule as null", R"({"id":1,"type":"start_vote","rule":null})", "bad_field", "rule"},
      {"oversize", QByteArray(R"({"id":1,"type":"give_floor","seat":5,"pad":")") + QByteArray(64 * 1024, 'x') + "\"}",
       "too_large", ""},
  };
  for (const BadCommand& c : cases) {
    SCOPED_TRACE(c.label);
    const api::ParsedCommand parsed = api::ParseCommand(c.message, 64 * 1024);
    EXPECT_EQ(parsed.error.toStdString(), c.error);
    EXPECT_EQ(parsed.field.toStdString(), c.field);
  }
}

TEST(ApiCommand, GoodCommandsKeepTheirIdAndFields) {
  // The string id here and the numeric id below are both read back as given, so either JSON kind
  // of id is carried through.
  const api::ParsedCommand floor = api::ParseCommand(R"({"id":"x1","type":"give_floor","seat":12})", 64 * 1024);
  EXPECT_TRUE(floor.error.isEmpty());
  EXPECT_EQ(floor.type.toStdString(), "give_floor");
  EXPECT_EQ(floor.id.toString().toStdString(), "x1");
  EXPECT_EQ(floor.fields.value("seat").toInt(), 12);
  const api::ParsedCommand remove =
      api::ParseCommand(R"({"id":7,"type":"remove_request","seat":3,"list":"replies"})", 64 * 1024);
  EXPECT_TRUE(remove.error.isEmpty());
  EXPECT_EQ(remove.id.toInt(), 7);
  // A vote's fields are all optional; an end and a cancel have none.
  for (const char* message : {R"({"id":1,"type":"start_vote"})",
                              R"({"id":2,"type":"start_vote","vote_type":"closed","subject":"Budget","duration":90,)"
                              R"("rule":"Simple majority","yes_text":"For","no_text":"Against"})",
                              R"({"id":3,"type":"end_vote"})", R"({"id":4,"type":"cancel_vote","extra":true})"}) {
    SCOPED_TRACE(message);
    EXPECT_TRUE(api::ParseCommand(message, 64 * 1024).error.isEmpty());
  }
}

}  // namespace
