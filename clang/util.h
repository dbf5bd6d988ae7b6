// Small shared pieces of the coach-language layer: comparison and arithmetic
// operators, the null error, the plane vector, the visitor and type-extractor
// templates that every node hierarchy uses, and number printing.
//
// The layer stands alone: nothing here or anywhere in clang/ includes agent
// code. Operations that need the world model (a region's test of a field
// point, a point's position on the field, the world side of variable binding)
// are written by the coach-advice code as visitors over these classes, or
// through the abstract Cond::Context and Cond::VarListExtractor.
#ifndef CLANG_UTIL_H
#define CLANG_UTIL_H

#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace rcss {
namespace geom {

// A plane vector in field coordinates (metres).
struct Vector2D {
  double x = 0;
  double y = 0;
  Vector2D() = default;
  Vector2D(double x_, double y_) : x(x_), y(y_) {}
  double getX() const { return x; }
  double getY() const { return y; }
};

}  // namespace geom

namespace util {

// Comparison of a game quantity (left) with a constant (right).
enum class CompOp { LT = 0, LE = 1, EQ = 2, NE = 3, GE = 4, GT = 5 };

// "<", "<=", "==", "!=", ">=", ">".
const char* toString(CompOp op);
// Reads one of the six words; false for anything else.
bool parseCompOp(const std::string& word, CompOp* op);
// The operator that gives the same truth with its two sides swapped
// (a < b is b > a).
CompOp swapSides(CompOp op);
bool compare(int left, CompOp op, int right);

// Operators of point arithmetic, each applied per coordinate.
enum class ArithOp { plus = 0, minus = 1, mult = 2, div = 3 };
const char* toString(ArithOp op);

// The error for a missing part of a tree. The parser never builds a node
// with a missing part, so nothing in the layer throws it.
class NullErr : public std::runtime_error {
 public:
  explicit NullErr(const std::string& what) : std::runtime_error(what) {}
};

// Writes a real the way the server prints them: C "%g", six significant
// digits ("1.5", "-20", "1e+06").
void printReal(std::ostream& out, double value);

// A visitor over the node kinds Ts: one virtual visit per kind, each doing
// nothing unless a derived visitor overrides it.
template <class... Ts>
class VisitorOf;

template <class T>
class VisitorOf<T> {
 public:
  virtual ~VisitorOf() = default;
  virtual void visit(T&) {}
};

template <class T, class... Rest>
class VisitorOf<T, Rest...> : public VisitorOf<Rest...> {
 public:
  using VisitorOf<Rest...>::visit;
  virtual void visit(T&) {}
};

// The visits of a type extractor: each kind K that is, or derives from, the
// target remembers the node it visits.
template <class Target, class V, class... Ks>
class ExtractChain;

template <class Target, class V>
class ExtractChain<Target, V> : public V {
 protected:
  Target* found_ = nullptr;
};

template <class Target, class V, class K, class... Ks>
class ExtractChain<Target, V, K, Ks...> : public ExtractChain<Target, V, Ks...> {
 public:
  using ExtractChain<Target, V, Ks...>::visit;
  void visit(K& node) override {
    if constexpr (std::is_base_of<std::remove_const_t<Target>, std::remove_const_t<K>>::value) this->found_ = &node;
  }
};

// A visitor that tells whether the node it visits is of kind T (or derives
// from T) and gives it:
//   Msg::TypeExtractor<InfoMsg> ex; msg->accept(ex); if (InfoMsg* m = ex.get()) ...
template <class Target, class V, class... Ks>
class TypeExtractorOf : public ExtractChain<Target, V, Ks...> {
 public:
  Target* get() const { return this->found_; }
};

// The visitor types of one node hierarchy, given its concrete kinds. A base
// class declares
//   using Kinds = util::Kinds<A, B, C>;
//   using Visitor = Kinds::Visitor; using ConstVisitor = Kinds::ConstVisitor;
//   template <class T> using TypeExtractor = Kinds::Extractor<T>;
//   template <class T> using ConstTypeExtractor = Kinds::ConstExtractor<T>;
template <class... Ks>
struct Kinds {
  using Visitor = VisitorOf<Ks...>;
  using ConstVisitor = VisitorOf<const Ks...>;
  template <class T>
  using Extractor = TypeExtractorOf<T, Visitor, Ks...>;
  template <class T>
  using ConstExtractor = TypeExtractorOf<const T, ConstVisitor, const Ks...>;
};

// Gives a concrete node kind its two accept operations.
template <class Base, class Derived>
class Visitable : public Base {
 public:
  using Base::Base;
  void accept(typename Base::Visitor& v) override { v.visit(static_cast<Derived&>(*this)); }
  void accept(typename Base::ConstVisitor& v) const override { v.visit(static_cast<const Derived&>(*this)); }
};

// The node of kind T that base stands for, or null.
template <class T, class B>
T* extract(B* base) {
  if (base == nullptr) return nullptr;
  typename B::template TypeExtractor<T> ex;
  base->accept(ex);
  return ex.get();
}
template <class T, class B>
const T* extract(const B* base) {
  if (base == nullptr) return nullptr;
  typename B::template ConstTypeExtractor<T> ex;
  base->accept(ex);
  return ex.get();
}

// Non-owning views of a list of owned children, as plain pointers.
template <class T>
std::vector<T*> pointers(const std::vector<std::unique_ptr<T>>& owned) {
  std::vector<T*> out;
  out.reserve(owned.size());
  for (const auto& p : owned) out.push_back(p.get());
  return out;
}

}  // namespace util
}  // namespace rcss

#endif
