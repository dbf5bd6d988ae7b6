// The coach-advice handler: keeps what the online coach has said in the
// coach language and turns it, cycle by cycle, into behaviour. Parsed
// messages are sorted into stores (handle_message); every decision the live
// advice and the rules switched on are evaluated against the world, the
// action set is rebuilt from the directives that tell this player to do
// something, and the advice about its own movement or the ball at its feet
// is carried out (do_coach_advice). The shot choice and the with-ball
// assessors read the ball entries of the action set.
#ifndef COACH_CLANG_HANDLER_H
#define COACH_CLANG_HANDLER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "clang/msg.h"
#include "coach/context.h"
#include "frame/geometry.h"

class TCLang_Handler {
 public:
  TCLang_Handler() = default;
  TCLang_Handler(const TCLang_Handler&) = delete;
  TCLang_Handler& operator=(const TCLang_Handler&) = delete;

  // Sorts one parsed message into the stores. The handler keeps the message
  // for the rest of its life: the stores point into it.
  void handle_message(std::unique_ptr<rcss::clang::Msg> msg);

  // The definition of that name, following named references to the end of
  // their chain; null when the name (or a name on the chain) has no
  // definition or the chain comes back to a name it has passed.
  rcss::clang::DefCond* cond_defined(std::string name);
  rcss::clang::DefDir* dir_defined(std::string name);
  rcss::clang::DefReg* reg_defined(std::string name);
  rcss::clang::DefAct* act_defined(std::string name);
  // The first rule definition of that name, or null.
  rcss::clang::DefRule* rule_defined(std::string name);

  // Evaluation (once per decision, from do_coach_advice).
  void update_tokens();
  void process_rule(rcss::clang::Rule* rule, rcss::clang::VarList& vars);
  void process_directives(std::vector<rcss::clang::Dir*> dirs, rcss::clang::VarList& vars);
  rcss::clang::DirComm* get_dir_command(rcss::clang::Dir* dir);
  bool uniform_match_variable(int uniform, rcss::clang::UNumSet players, rcss::clang::VarList& vars);
  void add_to_action_set(rcss::clang::Action* action, rcss::clang::VarList& vars);

  // The coach-advice step of the decision: rebuilds the action set and
  // carries out hold, tackle, position, intercept and marking advice; true
  // when it called a behaviour itself.
  bool do_coach_advice();

  // Whether (x, y) lies in any region of the list.
  static bool in_any_region(const std::vector<const rcss::clang::Region*>& regions, float x, float y);

  // Named conditions and regions. Each name is worked out at most once per
  // evaluation and its answer kept for the rest of it: a named condition's
  // truth and bindings once, a named region's centre once and its test once
  // per point. So a definition that names others, however often, costs each
  // name it reaches once, and a name gives the same answer wherever it
  // stands. A name met again while it is being worked out (a definition
  // that names itself, directly or through others) answers as a name
  // without a definition; the answer that the name then gets is the one
  // kept for the rest of the evaluation.
  bool named_condition_holds(const std::string& name, const rcss::clang::Cond::Context& context);
  rcss::clang::VarList named_condition_bindings(const std::string& name,
                                                const rcss::clang::Cond::VarListExtractor& extractor);
  bool named_region_contains(const std::string& name, float x, float y);
  bool named_region_centre(const std::string& name, rcss::geom::Vector2D* out);
  // A region test made while an evaluation is open is kept too, by the
  // region's node: a condition tests its region at the same players' places
  // once for whether it holds and again for what it binds. Outside an
  // evaluation the test is made afresh (opening one for the names in it).
  bool region_contains(const rcss::clang::Region& region, float x, float y);

  // An evaluation lasts while an Evaluation of the handler is alive; the
  // answers kept are dropped when the outermost one ends. The coach step of
  // a decision holds one over all its conditions, in a world that does not
  // change meanwhile; a region test or a named condition met outside it
  // opens its own. A null handler opens nothing.
  class Evaluation {
   public:
    explicit Evaluation(TCLang_Handler* handler);
    ~Evaluation();
    Evaluation(const Evaluation&) = delete;
    Evaluation& operator=(const Evaluation&) = delete;

   private:
    TCLang_Handler* h;
  };

  // ---- the action set (rebuilt in every decision)
  TPoint pos_target{0, 0};
  std::vector<const rcss::clang::Region*> pass_regions;
  std::vector<const rcss::clang::Region*> clear_regions;
  std::vector<const rcss::clang::Region*> shoot_regions;
  std::vector<const rcss::clang::Region*> mark_line_regions;
  std::vector<const rcss::clang::Region*> pass_reg_regions;
  std::vector<const rcss::clang::Region*> dribble_regions;
  rcss::clang::UNumSet ball_to_players;
  rcss::clang::UNumSet mark_players;
  rcss::clang::UNumSet mark_line_players;
  rcss::clang::UNumSet pass_players;
  rcss::clang::UNumSet tackle_players;
  bool act_reserved = false;
  bool act_pos = false;
  bool act_pass_region = false;
  bool act_dribble = false;
  bool act_clear = false;
  bool act_shoot_region = false;
  bool act_ball_to_player = false;
  bool act_mark = false;
  bool act_mark_line_player = false;
  bool act_mark_line_region = false;
  bool act_pass_reg = false;
  bool act_pass_unum = false;
  bool act_hold = false;
  bool act_tackle = false;
  bool act_intercept = false;
  bool act_shoot = false;

  // ---- the stores
  std::vector<rcss::clang::MetaMsg*> metas;
  std::vector<rcss::clang::FreeformMsg*> freeforms;
  std::vector<rcss::clang::TokRule*> advices;
  std::vector<rcss::clang::TokRule*> infos;
  std::vector<rcss::clang::DefCond*> def_conds;
  std::vector<rcss::clang::DefDir*> def_dirs;
  std::vector<rcss::clang::DefReg*> def_regs;
  std::vector<rcss::clang::DefAct*> def_acts;
  std::vector<rcss::clang::DefRule*> def_rules;

  TVostrim_Context context;
  TVarList_Extractor extractor;

 private:
  void reset_action_set();
  void evaluate_advice();
  void add_players(rcss::clang::UNumSet& stored, const rcss::clang::UNumSet& players,
                   const rcss::clang::VarList& vars);
  bool mark_target(const rcss::clang::UNumSet& players, bool with_log, TPoint* opponent);

  // Every message received, kept for the life of the handler.
  std::vector<std::unique_ptr<rcss::clang::Msg>> messages;
  // A region (by name or, unnamed, by its node) tested at a point, given by
  // the bits of its coordinates: every point, even one that is not a
  // number, finds its answer again.
  template <class Id>
  struct At_Point {
    Id region;
    std::uint32_t x, y;
    At_Point(const Id& r, float px, float py);
    bool operator==(const At_Point& o) const { return x == o.x && y == o.y && region == o.region; }
  };
  struct At_Point_Hash {
    template <class Id>
    std::size_t operator()(const At_Point<Id>& k) const {
      const std::size_t point = (static_cast<std::size_t>(k.x) << 32 | k.y) * 0x9E3779B97F4A7C15ull;
      return std::hash<Id>()(k.region) ^ point;
    }
  };
  struct Centre {
    bool found;
    rcss::geom::Vector2D at;
  };
  template <class Memo, class Compute>
  typename Memo::mapped_type named(Memo& memo, const typename Memo::key_type& key, char kind,
                                   const std::string& name, const typename Memo::mapped_type& refused,
                                   Compute compute);
  void end_evaluation();

  // The evaluations open, the names being worked out (kind letter and name)
  // and the answers kept in the current evaluation.
  int evaluation_depth = 0;
  std::vector<std::string> named_active;
  std::unordered_map<std::string, bool> condition_memo;
  std::unordered_map<std::string, rcss::clang::VarList> bindings_memo;
  std::unordered_map<At_Point<std::string>, bool, At_Point_Hash> region_test_memo;
  std::unordered_map<At_Point<const rcss::clang::Region*>, bool, At_Point_Hash> unnamed_test_memo;
  std::unordered_map<std::string, Centre> centre_memo;
};

#endif
