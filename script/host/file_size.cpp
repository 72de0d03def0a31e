#include "script/host/file_size.h"

#include <cmath>

namespace host {

using namespace engine;

void SetFileSize(TJValue& value, int64_t size) {
  if (size >= INT32_MIN && size <= INT32_MAX)
    value.SetInteger(int32_t(size));
  else
    value.SetDouble(double(size));
}

rt::Variant FileSizeVariant(int64_t size) {
  return size >= INT32_MIN && size <= INT32_MAX ? rt::Variant::Int(int32_t(size)) : rt::Variant::Double(double(size));
}

bool AsFilePosition(const TJValue* value, int64_t& position) {
  if (IsInteger(value)) {
    position = value->vInteger();
    return true;
  }
  if (IsNaN(value) || IsInfinity(value)) return false;
  double d = AsDouble(value);
  if (!(std::fabs(d) <= double(kLargestFilePosition))) return false;
  // A fraction goes to the nearest whole number, halves to the even one, as every integer argument.
  position = int64_t(std::nearbyint(d));
  return true;
}

}  // namespace host
