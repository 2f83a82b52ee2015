#include <string>

#include "platform/core/ReplacementRecord.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int recordTarget(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto record = platform::ReplacementRecord::read(bytes);
  if (!record) return 0;
  // A record that reads is exactly the text its steps make, so nothing in it goes unchecked.
  check(record->text() == bytes, "a record reads back as its own text");
  check(!record->steps().empty(), "a record has steps");
  record->belongsTo(record->targets());
  return 0;
}

}  // namespace fuzz
