#include "metadata/model/ServicesSeam.h"

#include "platform/Exception.h"

namespace zavek {

TDateTime ParseDateDDMMYYYY(std::string_view) {
  throw Exception("Служба разбора дат \"dd.mm.yyyy\" не подключена.");
}

}  // namespace zavek
