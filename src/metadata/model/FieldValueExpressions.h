#pragma once
// The value function of an external field says where its value comes from:
// "MappData(" mapping ")" into the delivered XML, or the name of an
// attribute of the delivered file or its archive. The reader classifies each
// field once (DefineFieldKind), the checker checks the text and the mapping,
// and the parser asks per record whether a value is an ignored special value.
#include <string>
#include <string_view>

#include "metadata/model/MaskVariants.h"

namespace zavek {

class TMDOMetadata;
class TMDODatasetKO;
class TMDODatasetKOField;
class TMDODatasetKOFields;
class TMDODatasetField;

// True for "MappData(...)" or a file-attribute name (letter case aside);
// otherwise false with the message (UTF-8) listing the accepted forms.
[[nodiscard]] bool CheckFieldExpression(std::string_view expression, std::string& message);
// Whether the field's Origin is a valid path, date difference or element
// path naming another field of the list; sets ValidMapping, and FieldKind
// to fkFieldElement for an element path.
bool CheckFieldMapping(const TMDODatasetKOFields& fields, TMDODatasetKOField& field);
// Sets MappingXML and Origin of the field and gives its kind. A mapping that
// holds "/" reads the table and row tags of the data set's file setting; a
// data set without one is refused with a message that names it.
TMDOFieldKind DefineFieldKind(const TMDOMetadata& metadata, const TMDODatasetKO& dataSetKO, TMDODatasetKOField& field);
// The current value of the external field is one of the ignored special
// values of the data-set field it is linked to.
bool IsIgnoreSVal(const TMDODatasetField& dataSetField, const TMDODatasetKOField& field);

}  // namespace zavek
