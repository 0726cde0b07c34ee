// The transfers each model of the family gets a figure for, one table for
// both links: the directory, a fetch and a send of 64 KB, a screen shot and
// get --all of many small variables, each as the command runs it with
// --model named (its ready check first). The dialogues are the link's own,
// so the figures follow whatever the link speaks to each model. No backup:
// the family's has no dialogue yet (a backup is the TI-92's alone).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "link/model.h"

namespace bench {

// Which of the wire's limits a transfer is held to: that of the PC's
// receive, of its send, or their mean where both move much.
enum class Limit { receive, send, mean };

struct ModelTransfer {
  std::string what;                     // in the figure: "TI-89: silent directory of 240 variables"
  std::vector<std::string> calculator;  // calcwire-vcalc's options beside --model and its link
  Limit limit;
  std::function<bool()> dialogue;       // false when it failed (a line on standard error says why)
};

// The models of the family, in the table's order.
std::vector<CalculatorModel> family_models();

// The model's transfers. Writes the files they load and send into the
// current directory first (each calculator starts with its memory alone).
std::vector<ModelTransfer> model_transfers(CalculatorModel model);

// What a command does before its first dialogue with --model named: the
// TI-92 is spoken to without a ready check, any other model checked by one.
bool settle_model(CalculatorModel model);

}  // namespace bench
