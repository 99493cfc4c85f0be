#pragma once
// The key expressions of one index as the key-expression builder shows
// them: each key expression followed by its elements — fields of the data
// set, constants and variables of the index, and at most one rule, always
// last. Opening reads the texts and writes nothing: an expression keeps its
// text ("A + B*2" stays so) until the user edits its elements; then the
// text is the element names joined by "+". A word that names nothing is an
// element flagged as unknown, kept in the text, never dropped silently.
//
//   TKeyExpressionBuilder b(ds, index);
//   b.AddElement(0, b.ElementCount(0), *field);   // "A+B+C"
#include <string>
#include <vector>

namespace zavek {

class TMDDataSetKO;
class TMDItemIndex;
class TMDItemKeyExpressions;
class TMDObj;

enum class TKeyElementKind { keField, keConst, keVar, keRule, keUnknown };

struct TKeyElement {
  TKeyElementKind Kind = TKeyElementKind::keUnknown;
  TMDObj* Object = nullptr;  // none for an unknown word
  std::string Name;
};

// "Поле", "Константа", "Переменная", "Правило"; "Не найдено" for a word
// that names nothing.
const char* KeyElementTypeText(TKeyElementKind Kind);

class TKeyExpressionBuilder {
 public:
  TKeyExpressionBuilder(TMDDataSetKO& DataSet, TMDItemIndex& Index);

  // "Конструктор ключей. Индекс: %s %s ВНД: %s".
  std::string Caption() const;

  // One row of the list: a key row or an element row; placeholders stand
  // for a missing key expression or a key expression without elements.
  struct TRow {
    bool KeyRow = false;
    bool Placeholder = false;
    int Key = -1;      // -1 for the key placeholder
    int Element = -1;  // -1 on key rows and element placeholders
    std::string Number;      // "№": key number from 1
    std::string Expression;  // "Ключевое выражение"
    std::string ElementNumber;
    std::string TypeText;
    std::string Name;
    bool Flagged = false;  // a word that names nothing
  };
  std::vector<TRow> Rows() const;

  int KeyCount() const { return static_cast<int>(FKeys.size()); }
  int ElementCount(int Key) const { return static_cast<int>(FKeys.at(static_cast<size_t>(Key)).Elements.size()); }
  const TKeyElement& Element(int Key, int Element) const;
  TMDItemKeyExpressions& KeyExpression(int Key) const { return *FKeys.at(static_cast<size_t>(Key)).Key; }
  // Some element of the key expression is flagged.
  bool HasUnknownWords(int Key) const;

  // ---- Key expressions
  // A new "EXPR_001" (made unique) at the end; its position.
  int AddExpression();
  // A new one directly above or below the key; its position.
  int AddExpressionNear(int Key, bool Below);
  void MoveExpression(int Key, int Delta);
  // The key expression goes; its constants, variables and rules stay.
  void DeleteExpression(int Key);

  // ---- Elements
  // The object becomes an element at position At (clipped so that the rule
  // stays last); a rule replaces the key's rule. The kind follows the
  // object's class; an object of another class is refused with false.
  bool AddElement(int Key, int At, TMDObj& Object);
  // The element takes another object of the same kind (a picked field).
  bool SetElement(int Key, int Element, TMDObj& Object);
  // The element goes (the object stays in the model); a rule element
  // clears RuleID.
  void DeleteElement(int Key, int Element);
  // The element and its neighbour exchange places; never past the rule.
  void MoveElement(int Key, int Element, int Delta);
  bool CanMoveElement(int Key, int Element, int Delta) const;
  // "ниже" and a move down are refused on the rule element.
  bool CanAddBelow(int Key, int Element) const;

 private:
  struct TKey {
    TMDItemKeyExpressions* Key = nullptr;
    std::vector<TKeyElement> Elements;
  };
  void Fill();
  void ReadKey(TMDItemKeyExpressions& Key);
  void RefreshExpression(TKey& Key);
  bool HasRule(const TKey& Key) const;
  std::vector<TKey> FKeys;
  TMDDataSetKO& FDataSet;
  TMDItemIndex& FIndex;
};

// The kind of element an object gives; false for a class that cannot be one.
bool KeyElementKindOf(const TMDObj& Object, TKeyElementKind& Kind);

}  // namespace zavek
