/*
 * Stores the coach messages a player receives and turns them, once per cycle, into advised moves.
 * handle_message takes ownership of each message and files raw pointers to its parts into lists:
 * metas, freeforms, info and advice rule tokens, and definitions of conditions, directives,
 * regions, actions and rules. do_coach_advice ages the tokens, clears the action set, evaluates
 * live advice and switched-on rules, lets each directive for this player fill flags, regions and
 * player sets, and then picks one move by a fixed priority. Named conditions and regions are
 * resolved through reference chains with a cycle guard; within one evaluation their answers are
 * memoized in maps that are dropped when the outermost Evaluation scope ends.
 */
#include "coach/clang_handler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "clang/clang.h"
#include "coach/clangutils.h"
#include "frame/core.h"
#include "world/world.h"

using namespace rcss::clang;
namespace util = rcss::util;

namespace {

void log(const char* text) { core->rlog(55, text, false); }

template <class T>
void take_out(std::vector<T*>& list, T* entry) {
  // Only the first equal pointer is removed; an absent entry leaves the list unchanged.
  auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
}

// The named reference that a definition's object is, or null.
const std::string* named_ref(const DefCond* d) {
  // The cast to the base pointer picks the const extract overload, which reports the definition's
  // object only when that object is a named reference.
  const CondNamed* n = util::extract<CondNamed>(static_cast<const Cond*>(d->getCond()));
  return n != nullptr ? &n->getName() : nullptr;
}
const std::string* named_ref(const DefDir* d) {
  const DirNamed* n = util::extract<DirNamed>(static_cast<const Dir*>(d->getDir()));
  return n != nullptr ? &n->getName() : nullptr;
}
const std::string* named_ref(const DefReg* d) {
  const RegNamed* n = util::extract<RegNamed>(static_cast<const Region*>(d->getRegion()));
  return n != nullptr ? &n->getName() : nullptr;
}
const std::string* named_ref(const DefAct* d) {
  const ActNamed* n = util::extract<ActNamed>(static_cast<const Action*>(d->getAction()));
  return n != nullptr ? &n->getName() : nullptr;
}

// The first definition of name in list; when it is a named reference, the
// definition at the end of the chain. A chain that comes back to a name it
// has passed, or a name on it without a definition, gives null.
template <class D>
D* follow(const std::vector<D*>& list, std::string name) {
  // Each name is recorded as the chain passes it, and a failed insert means the chain has looped.
  // Example: a names b and b names a; a and b are recorded, and the second visit to a ends the
  // loop with null.
  std::set<std::string> passed;
  while (passed.insert(name).second) {
    D* found = nullptr;
    // handle_message keeps at most one definition per name in these lists, so the first match is
    // that name's definition.
    for (D* d : list) {
      if (d->getName() == name) {
        found = d;
        break;
      }
    }
    if (found == nullptr) return nullptr;
    const std::string* next = named_ref(found);
    if (next == nullptr) return found;
    name = *next;
  }
  return nullptr;
}

// Stores one definition, taking out the one it replaces.
template <class D>
void define(std::vector<D*>& list, D* def, D* replaced) {
  if (replaced != nullptr) {
    log("       replacing");
    take_out(list, replaced);
  }
  // The new definition goes to the end whichever one it replaced, so the list runs in order of
  // last definition.
  list.push_back(def);
}

}  // namespace

// ---------------------------------------------------------------- named answers

TCLang_Handler::Evaluation::Evaluation(TCLang_Handler* handler) : h(handler) {
  // Counts nested evaluation scopes; a null handler makes the scope do nothing.
  if (h != nullptr) ++h->evaluation_depth;
}

TCLang_Handler::Evaluation::~Evaluation() {
  // Only the end of the outermost scope drops the memos, so answers kept during one evaluation
  // never outlive it.
  if (h != nullptr && --h->evaluation_depth == 0) h->end_evaluation();
}

namespace {

// Empties a memo and gives back its buckets: a large evaluation must not
// leave every later small one clearing them.
template <class Memo>
void drop(Memo& memo) {
  if (!memo.empty()) Memo().swap(memo);
}

}  // namespace

void TCLang_Handler::end_evaluation() {
  drop(condition_memo);
  drop(bindings_memo);
  drop(region_test_memo);
  drop(unnamed_test_memo);
  drop(centre_memo);
}

template <class Id>
TCLang_Handler::At_Point<Id>::At_Point(const Id& r, float px, float py) : region(r) {
  // The bytes of each float are copied into the key's fields as they are.
  std::memcpy(&x, &px, sizeof x);
  std::memcpy(&y, &py, sizeof y);
}

template <class Memo, class Compute>
typename Memo::mapped_type TCLang_Handler::named(Memo& memo, const typename Memo::key_type& key, char kind,
                                                 const std::string& name,
                                                 const typename Memo::mapped_type& refused, Compute compute) {
  // The scope keeps the memos alive through compute and drops them on return when this call is the
  // outermost evaluation.
  Evaluation scope(this);
  auto kept = memo.find(key);
  // A kept answer is returned before the cycle check, so a name already answered in this
  // evaluation is not computed again.
  if (kept != memo.end()) return kept->second;
  // The kind letter keeps a condition and a region of the same name apart: condition "x" is active
  // as "cx", region "x" as "rx". Both condition memos use 'c', so the bindings of a condition
  // whose truth is being computed are refused as well.
  std::string active = kind + name;
  // A name already being computed higher up is a reference cycle. It yields refused, which is not
  // stored, while the outer call still stores its own answer.
  if (std::find(named_active.begin(), named_active.end(), active) != named_active.end()) return refused;
  named_active.push_back(std::move(active));
  struct Done {
    std::vector<std::string>& active;
    // Pops the marker on every exit, including an exception from compute, so a failed lookup does
    // not leave the name marked as a cycle.
    ~Done() { active.pop_back(); }
  } done{named_active};
  typename Memo::mapped_type answer = compute();
  memo.emplace(key, answer);
  return answer;
}

bool TCLang_Handler::named_condition_holds(const std::string& name, const Cond::Context& context) {
  return named(condition_memo, name, 'c', name, false, [&] {
    const DefCond* def = cond_defined(name);
    // An unknown name, a broken chain or a missing condition counts as false.
    return def != nullptr && def->getCond() != nullptr && def->getCond()->eval(context);
  });
}

VarList TCLang_Handler::named_condition_bindings(const std::string& name, const Cond::VarListExtractor& extractor) {
  return named(bindings_memo, name, 'c', name, VarList(), [&] {
    const DefCond* def = cond_defined(name);
    return def != nullptr && def->getCond() != nullptr ? def->getCond()->getVarList(extractor) : VarList();
  });
}

bool TCLang_Handler::named_region_contains(const std::string& name, float x, float y) {
  // The memo key joins the name with the point, since a region's answer differs from point to
  // point.
  return named(region_test_memo, At_Point<std::string>(name, x, y), 'r', name, false, [&] {
    const DefReg* def = reg_defined(name);
    return def != nullptr && def->getRegion() != nullptr && testRegion(*def->getRegion(), x, y);
  });
}

bool TCLang_Handler::region_contains(const Region& region, float x, float y) {
  // Outside any evaluation no answer is kept here; the scope only makes memos filled during the
  // test drop when it ends.
  if (evaluation_depth == 0) {
    Evaluation scope(this);
    return testRegion(region, x, y);
  }
  // Inside an evaluation the region's address identifies it, so the same region object tested at
  // the same point is computed once.
  const At_Point<const Region*> key(&region, x, y);
  auto kept = unnamed_test_memo.find(key);
  if (kept != unnamed_test_memo.end()) return kept->second;
  const bool inside = testRegion(region, x, y);
  unnamed_test_memo.emplace(key, inside);
  return inside;
}

bool TCLang_Handler::named_region_centre(const std::string& name, rcss::geom::Vector2D* out) {
  const Centre centre = named(centre_memo, name, 'r', name, Centre{false, {}}, [&] {
    Centre c{false, {}};
    const DefReg* def = reg_defined(name);
    // A region without a centre leaves found false, and that answer is stored like any other.
    if (def != nullptr && def->getRegion() != nullptr) c.found = getCenter(*def->getRegion(), &c.at);
    return c;
  });
  // out is written only when a centre was found, and it may be null when only the yes or no is
  // wanted.
  if (centre.found && out != nullptr) *out = centre.at;
  return centre.found;
}

// ---------------------------------------------------------------- store

void TCLang_Handler::handle_message(std::unique_ptr<Msg> owned) {
  if (owned == nullptr) return;
  Msg* msg = owned.get();
  // The handler takes ownership first; every list below holds raw pointers into the messages kept
  // here.
  messages.push_back(std::move(owned));

  // The first kind that matches decides the message's branch; an unsupported kind falls through
  // all of them.
  if (MetaMsg* m = util::extract<MetaMsg>(msg)) {
    log("a meta msg");
    metas.push_back(m);
  } else if (FreeformMsg* m = util::extract<FreeformMsg>(msg)) {
    log("a freerorm msg");
    freeforms.push_back(m);
  } else if (InfoMsg* m = util::extract<InfoMsg>(msg)) {
    log("a info msg");
    for (Token* t : m->getTokens()) {
      if (util::extract<TokClear>(t) != nullptr) {
        log("    a TokClear token");
        // A clear token empties the list at that point in the message, so rule tokens that come
        // after it in the same message are kept.
        infos.clear();
      } else if (TokRule* r = util::extract<TokRule>(t)) {
        log("    a TokRule token");
        infos.push_back(r);
      }
    }
  } else if (AdviceMsg* m = util::extract<AdviceMsg>(msg)) {
    for (Token* t : m->getTokens()) {
      if (util::extract<TokClear>(t) != nullptr) {
        log("    a TokClear token");
        advices.clear();
      } else if (TokRule* r = util::extract<TokRule>(t)) {
        log("    a TokRule token");
        advices.push_back(r);
      }
    }
  } else if (DefineMsg* m = util::extract<DefineMsg>(msg)) {
    log("a define msg");
    for (Def* d : m->getTokens()) {
      // A new definition replaces the one that bears its name; when that
      // name's definition is a reference to another, the reference goes,
      // not the definition it names.
      auto own = [&](auto& list) {
        using D = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
        for (D* e : list) {
          if (e->getName() == d->getName()) return e;
        }
        return static_cast<D*>(nullptr);
      };
      if (DefCond* c = util::extract<DefCond>(d)) {
        log("    a DefCond define");
        // own finds the current definition with this name, which define takes out before it
        // appends the new one.
        define(def_conds, c, own(def_conds));
      } else if (DefDir* c = util::extract<DefDir>(d)) {
        log("    a DefDir define");
        define(def_dirs, c, own(def_dirs));
      } else if (DefReg* c = util::extract<DefReg>(d)) {
        log("    a DefReg define");
        define(def_regs, c, own(def_regs));
      } else if (DefAct* c = util::extract<DefAct>(d)) {
        log("    a DefAct define");
        define(def_acts, c, own(def_acts));
      } else if (DefRule* c = util::extract<DefRule>(d)) {
        log("    a DefRule define");
        // Rule definitions find the one they replace through rule_defined, which matches names
        // directly.
        define(def_rules, c, rule_defined(c->getName()));
      }
    }
  } else if (RuleMsg* m = util::extract<RuleMsg>(msg)) {
    log("a rule msg");
    for (const ActivateRules& a : m->getList()) {
      const bool on = a.on();
      const RuleIDList& ids = a.getList();
      // Only rules already defined are switched; a name with no definition is ignored and is not
      // remembered for a later definition.
      for (DefRule* d : def_rules) {
        if (d->getRule() == nullptr) continue;
        // Every defined rule with a listed name changes, and "all" reaches each one that holds a
        // rule.
        if (ids.all() || std::find(ids.begin(), ids.end(), d->getName()) != ids.end()) d->getRule()->status = on;
      }
    }
  } else if (DelMsg* m = util::extract<DelMsg>(msg)) {
    const RuleIDList& ids = m->getList();
    if (ids.all()) {
      log("CLANG:deleting all rules");
      // Only the list loses its entries; the deleted definitions stay inside their owned messages.
      def_rules.clear();
    } else {
      for (const std::string& name : ids) {
        auto it = std::find_if(def_rules.begin(), def_rules.end(),
                               [&](const DefRule* d) { return d->getName() == name; });
        // Only the first rule of each name is taken out; names that are not defined are skipped.
        if (it != def_rules.end()) def_rules.erase(it);
      }
    }
  }
  // An unsupported message changes nothing.

  core->rlog(55, "number of metas:", static_cast<int>(metas.size()));
  core->rlog(55, "number of freeforms:", static_cast<int>(freeforms.size()));
  core->rlog(55, "number of advices:", static_cast<int>(advices.size()));
  core->rlog(55, "number of infos:", static_cast<int>(infos.size()));
  core->rlog(55, "number of def_conds:", static_cast<int>(def_conds.size()));
  core->rlog(55, "number of def_dirs:", static_cast<int>(def_dirs.size()));
  core->rlog(55, "number of def_regs:", static_cast<int>(def_regs.size()));
  core->rlog(55, "number of def_acts:", static_cast<int>(def_acts.size()));
  core->rlog(55, "number of def_rules:", static_cast<int>(def_rules.size()));
}

// Each lookup follows named references to the definition at the end of the chain, and gives null
// for a cycle or an undefined name.
DefCond* TCLang_Handler::cond_defined(std::string name) { return follow(def_conds, std::move(name)); }
DefDir* TCLang_Handler::dir_defined(std::string name) { return follow(def_dirs, std::move(name)); }
DefReg* TCLang_Handler::reg_defined(std::string name) { return follow(def_regs, std::move(name)); }
DefAct* TCLang_Handler::act_defined(std::string name) { return follow(def_acts, std::move(name)); }

DefRule* TCLang_Handler::rule_defined(std::string name) {
  // Rule definitions are not followed through references; this gives the first definition that
  // bears the name.
  for (DefRule* d : def_rules) {
    if (d->getName() == name) {
      log("they are same");
      return d;
    }
  }
  log("returning NULL");
  return nullptr;
}

// ---------------------------------------------------------------- rules

void TCLang_Handler::update_tokens() {
  // Advice and info tokens age the same way, one step per call.
  for (std::vector<TokRule*>* list : {&advices, &infos}) {
    auto it = list->begin();
    while (it != list->end()) {
      // A time to live at the least int has run out already: it stays
      // there rather than leave the int range.
      const int ttl = (*it)->getTTL();
      (*it)->set(ttl > std::numeric_limits<int>::min() ? ttl - 1 : ttl);
      // Example: an advice token with time to live 3 survives two calls and is erased on the
      // third. One with 1 is erased on the first call, before evaluate_advice reads it.
      if ((*it)->getTTL() <= 0) {
        // erase returns the next position, so the loop does not also advance.
        it = list->erase(it);
      } else {
        ++it;
      }
    }
  }
}

void TCLang_Handler::process_rule(Rule* rule, VarList& vars) {
  if (rule == nullptr) return;
  // The extractor accepts any kind that derives from CondRule, so simple and nested rules both
  // pass and only a list of rule names gives null.
  CondRule* cr = util::extract<CondRule>(rule);
  if (cr == nullptr) return;  // a list of rule names is not evaluated
  log("p1");
  const Cond* cond = cr->getCond();
  // A false condition skips the rule's directives or every inner rule.
  if (cond == nullptr || !cond->eval(context)) return;
  log("p2");
  VarList bindings = cond->getVarList(extractor);
  // The rule's own bindings come first, each united with the outer binding of the same variable,
  // and variables bound only outside are appended. Example: bindings [X:{2}] with vars [X:{4}
  // Y:{5}] give [X:{2 4} Y:{5}].
  VarList merged = bindings && vars;
  if (SimpleRule* s = util::extract<SimpleRule>(rule)) {
    log("p3");
    process_directives(s->getDirs(), merged);
  } else if (NestedRule* n = util::extract<NestedRule>(rule)) {
    log("p4");
    // Each inner rule gets the merged list and has its own condition tested again, so inner
    // directives need both conditions to hold.
    for (Rule* r : n->getRules()) process_rule(r, merged);
  }
}

void TCLang_Handler::process_directives(std::vector<Dir*> dirs, VarList& vars) {
  log("d1");
  // The player's own uniform number decides which directives concern it.
  const int me = core->inf.uniform;
  for (Dir* d : dirs) {
    DirComm* c = get_dir_command(d);
    // Only positive directives for our side are collected; negative directives and those for the
    // opponents are passed over.
    if (c == nullptr || !c->isPositive() || !c->isOurSide()) continue;
    // contains also matches code 0, so a directive for {0} applies to every player numbered 1 to
    // 11; a number outside 1..11 never matches this way.
    bool applies = me >= 1 && me <= 11 && c->getPlayerSet().contains(UNum(me));
    if (!applies && c->getPlayerSet().hasVariable()) {
      applies = uniform_match_variable(me, c->getPlayerSet(), vars);
    }
    if (!applies) continue;
    // Every action of an applying directive is added, with the bindings, so that variable players
    // can be resolved.
    for (Action* a : c->getActions()) add_to_action_set(a, vars);
  }
  log("d2");
}

DirComm* TCLang_Handler::get_dir_command(Dir* dir) {
  if (dir == nullptr) return nullptr;
  if (DirComm* c = util::extract<DirComm>(dir)) return c;
  if (DirNamed* n = util::extract<DirNamed>(dir)) {
    // The lookup follows references to a command, so one step suffices.
    DefDir* e = dir_defined(n->getName());
    return e != nullptr ? util::extract<DirComm>(e->getDir()) : nullptr;
  }
  return nullptr;
}

bool TCLang_Handler::uniform_match_variable(int, UNumSet, VarList&) { return false; }

// ---------------------------------------------------------------- action set

void TCLang_Handler::add_players(UNumSet& stored, const UNumSet& players, const VarList& vars) {
  for (const UNum& u : players) {
    if (!u.isBindable()) {
      // Plain numbers go in as given, duplicates included; a code-12 entry without a name stands
      // for no player and is dropped.
      if (u.getUNum() != UNum::kVariable) stored.add(u);
      continue;
    }
    const BindableValues* b = vars.containsVar(u.getVar());
    // A variable with no binding adds nothing.
    if (b == nullptr) continue;
    for (const UNum& v : b->getUNumSet()) {
      // Bound values are added only when not already matched: stored {3} with X bound to {3 5}
      // becomes {3 5}. Once 0 is stored, every number is matched and nothing more comes in.
      if (!stored.contains(v)) stored.add(v);
    }
  }
}

void TCLang_Handler::add_to_action_set(Action* action, VarList& vars) {
  if (action == nullptr) return;
  if (ActPos* a = util::extract<ActPos>(action)) {
    rcss::geom::Vector2D v;
    // A region without a centre gives no position.
    if (a->getRegion() == nullptr || !getCenter(*a->getRegion(), &v)) return;
    const TPoint c = getVector2D2TPoint(v);
    core->rlog(55, "CLANG:I should go to", c);
    // Among the positions of one evaluation, the centre nearest the player wins: with the player
    // at (0,0), centres (10,0) and then (4,3) leave (4,3).
    if (!act_pos) {
      pos_target = c;
      act_pos = true;
    } else if (distance(c, core->map->me->pos) < distance(pos_target, core->map->me->pos)) {
      pos_target = c;
    }
  } else if (ActBallToReg* a = util::extract<ActBallToReg>(action)) {
    const Region* r = a->getRegion();
    if (r == nullptr) return;
    const BallMove& b = a->getBallMove();
    // A move set holding all four moves puts the same region on all four lists and sets all four
    // flags.
    if (b.isMember(BallMove::PASS)) {
      act_pass_region = true;
      pass_regions.push_back(r);
    }
    if (b.isMember(BallMove::DRIBBLE)) {
      act_dribble = true;
      dribble_regions.push_back(r);
    }
    if (b.isMember(BallMove::CLEAR)) {
      act_clear = true;
      clear_regions.push_back(r);
    }
    if (b.isMember(BallMove::SHOOT)) {
      act_shoot_region = true;
      shoot_regions.push_back(r);
    }
  } else if (ActBallToPlayer* a = util::extract<ActBallToPlayer>(action)) {
    act_ball_to_player = true;
    add_players(ball_to_players, a->getPlayers(), vars);
  } else if (ActMark* a = util::extract<ActMark>(action)) {
    act_mark = true;
    add_players(mark_players, a->getPlayers(), vars);
  } else if (ActMarkLinePlayer* a = util::extract<ActMarkLinePlayer>(action)) {
    act_mark_line_player = true;
    add_players(mark_line_players, a->getPlayers(), vars);
  } else if (ActMarkLineReg* a = util::extract<ActMarkLineReg>(action)) {
    if (a->getRegion() == nullptr) return;
    act_mark_line_region = true;
    mark_line_regions.push_back(a->getRegion());
  } else if (ActNamed* a = util::extract<ActNamed>(action)) {
    // The lookup follows references to an action that is not a reference,
    // so this never comes back here for a name.
    DefAct* e = act_defined(a->getName());
    if (e != nullptr) add_to_action_set(e->getAction(), vars);
  } else if (ActPassReg* a = util::extract<ActPassReg>(action)) {
    if (a->getRegion() == nullptr) return;
    act_pass_reg = true;
    pass_reg_regions.push_back(a->getRegion());
  } else if (ActPassUNum* a = util::extract<ActPassUNum>(action)) {
    act_pass_unum = true;
    add_players(pass_players, a->getPlayers(), vars);
  } else if (ActDribble* a = util::extract<ActDribble>(action)) {
    if (a->getRegion() == nullptr) return;
    act_dribble = true;
    dribble_regions.push_back(a->getRegion());
  } else if (ActClear* a = util::extract<ActClear>(action)) {
    // Like the other region actions, a clear action sets its flag, so that
    // the pass test reads its regions.
    if (a->getRegion() == nullptr) return;
    act_clear = true;
    clear_regions.push_back(a->getRegion());
  } else if (util::extract<ActShoot>(action) != nullptr) {
    act_shoot = true;
  } else if (util::extract<ActHold>(action) != nullptr) {
    act_hold = true;
  } else if (util::extract<ActIntercept>(action) != nullptr) {
    act_intercept = true;
  } else if (ActTackle* a = util::extract<ActTackle>(action)) {
    act_tackle = true;
    add_players(tackle_players, a->getPlayers(), vars);
  }
  // Home, offside line and player type record nothing.
}

bool TCLang_Handler::in_any_region(const std::vector<const Region*>& regions, float x, float y) {
  for (const Region* r : regions) {
    // Null entries are skipped, and the first region that holds the point ends the search.
    if (r != nullptr && inRegion(*r, x, y)) return true;
  }
  return false;
}

void TCLang_Handler::reset_action_set() {
  // Every flag goes false, act_reserved included, so nothing from the previous cycle carries over.
  for (bool* f : {&act_reserved, &act_pos, &act_pass_region, &act_dribble, &act_clear, &act_shoot_region,
                  &act_ball_to_player, &act_mark, &act_mark_line_player, &act_mark_line_region, &act_pass_reg,
                  &act_pass_unum, &act_hold, &act_tackle, &act_intercept, &act_shoot}) {
    *f = false;
  }
  for (auto* l : {&pass_regions, &clear_regions, &shoot_regions, &mark_line_regions, &pass_reg_regions,
                  &dribble_regions}) {
    l->clear();
  }
  for (UNumSet* s : {&ball_to_players, &mark_players, &mark_line_players, &pass_players, &tackle_players}) {
    s->clear();
  }
}

// ---------------------------------------------------------------- carrying out

// The nearest known opponent among the players (numbers 1..11); false when
// none is known.
bool TCLang_Handler::mark_target(const UNumSet& players, bool with_log, TPoint* opponent) {
  const TPoint me = core->map->me->pos;
  // Any known opponent nearer than 999 can be chosen; because the test is strict, the first one in
  // set order wins a tie.
  float best = 999.0f;
  int chosen = 0;
  for (const UNum& u : players) {
    const int n = u.getUNum();
    if (n < 1 || n > 11) continue;  // a variable, or all players: no one opponent
    if (with_log) core->rlog(55, "CLANG:mark:2", n);
    // Opponents are indexed by uniform number, which the range check above keeps to 1..11.
    const TPlayer& o = core->map->opponents[n];
    if (!o.know_pos()) {
      if (with_log) core->rlog(55, "CLANG:mark:2.1", n);
      continue;
    }
    const float d = distance(me, o.pos);
    if (with_log) core->rlog(55, "CLANG:mark:tdist", d);
    if (d < best) {
      if (with_log) log("CLANG:mark:OK");
      best = d;
      chosen = n;
    }
  }
  // When no number in range has a known position, chosen stays 0.
  if (chosen == 0) return false;
  *opponent = core->map->opponents[chosen].pos;
  return true;
}

// The live advice tokens and the rules switched on, into the action set.
// Every condition here sees the same world, so the answers of named
// conditions and regions are kept over all of them.
void TCLang_Handler::evaluate_advice() {
  Evaluation evaluation(this);
  // Both loops walk copies of the lists, so the iteration holds even if evaluation reaches code
  // that changes them.
  for (TokRule* t : std::vector<TokRule*>(advices)) {
    const Cond* c = t->getCond();
    if (c == nullptr || !c->eval(context)) continue;
    VarList b = c->getVarList(extractor);
    // Advice tokens start from their own condition's bindings alone; the defined rules below start
    // from an empty list.
    process_directives(t->getDirs(), b);
  }

  log("2");
  for (DefRule* d : std::vector<DefRule*>(def_rules)) {
    log("2.1");
    Rule* r = d->getRule();
    // Only rules switched on by a rule message run, and every defined rule starts off.
    if (r == nullptr || !r->status) continue;
    log("2.2");
    VarList none;
    process_rule(r, none);
  }
}

bool TCLang_Handler::do_coach_advice() {
  // 1. - 3.
  update_tokens();
  // The action set is cleared after the aging and before the evaluation, so it holds only this
  // cycle's advice.
  reset_action_set();
  log("Going to do CLang");
  // 4. - 5.
  evaluate_advice();

  // 6. - 7.
  log("3");
  TWorld_Model* map = core->map;
  // With the ball kickable, only hold and tackle are considered, and hold comes first.
  if (core->ball_is_kickable()) {
    if (act_hold) {
      log("CLANG:I should hold the ball");
      core->shield(1);
      return true;
    }
    if (act_tackle) {
      const float p = map->get_tackle_probability();
      // A tackle needs a success probability above 0.9 and an absolute body_theta under 90;
      // otherwise the method returns false.
      if (p > 0.9f && std::fabs(map->me->body_theta) < 90) {
        core->tackle(100.0f);
        return true;
      }
    }
    return false;
  }

  // 8.
  log("4");
  // The teammate fastest to the ball gets no move from advice.
  if (map->fastest_teammate_to_ball() == core->inf.uniform) return false;
  if (act_reserved) return false;
  const TPoint me = map->me->pos;
  // Moves are tried in a fixed order: position, intercept, mark, mark line to a player, then mark
  // line to a region. The first flag that is set decides.
  if (act_pos) {
    core->rlog(55, "CLANG:I am going to pos to:", pos_target);
    // The target is held at the offside line: x 30 with the line at 25 becomes 25, and the clamped
    // value stays in pos_target.
    if (pos_target.x > map->offside_line) pos_target.x = map->offside_line;
    core->go_to_point(pos_target, RUN_FASTEST, 2.0f, false);
    return true;
  }
  if (act_intercept) {
    log("CLANG:I am going to intercept:");
    core->go_to_ball(RUN_FASTEST);
    return true;
  }
  if (act_mark) {
    log("CLANG:I am going to mark:");
    log("CLANG:mark:1");
    TPoint o;
    if (!mark_target(mark_players, true, &o)) {
      log("CLANG:mark:5");
      return false;
    }
    log("CLANG:mark:3");
    const float a = std::atan2(o.y - me.y, o.x - me.x);
    // The point lies 3 beyond the opponent, on the line from the player through it: player (0,0)
    // and opponent (10,0) give (13,0).
    const TPoint target = o + TPoint(3.0f * std::cos(a), 3.0f * std::sin(a));
    core->rlog(55, "CLANG:mark:4", target);
    core->go_to_point(target, RUN_FASTEST, 2.0f, false);
    return true;
  }
  if (act_mark_line_player) {
    TPoint o;
    if (!mark_target(mark_line_players, false, &o)) return false;
    // The point lies beyond the opponent by half the player's distance to it: player (0,0) and
    // opponent (10,0) give (15,0).
    core->go_to_point(o + (o - me) * 0.5f, RUN_FASTEST, 2.0f, false);
    return true;
  }
  if (act_mark_line_region) {
    float best = 999.0f;
    TPoint c;
    for (const Region* r : mark_line_regions) {
      rcss::geom::Vector2D v;
      // Regions without a centre are skipped.
      if (r == nullptr || !getCenter(*r, &v)) continue;
      const TPoint centre = getVector2D2TPoint(v);
      const float d = distance(me, centre);
      if (d < best) {
        best = d;
        c = centre;
      }
    }
    // best still at 999 means that no region gave a centre.
    if (!(best < 999.0f)) return false;
    core->go_to_point(c + (c - me) * 0.5f, RUN_FASTEST, 2.0f, false);
    return true;
  }
  // No advised move applies, so nothing was done.
  return false;
}
