#include "bench/model_transfers.h"

#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "files/model.h"
#include "link/ready_check.h"
#include "link/screen_fetch.h"
#include "link/silent.h"
#include "link/wire.h"
#include "platform/control.h"
#include "platform/hardware.h"
#include "ports/virtual_device.h"
#include "vcalc/model.h"
#include "vcalc/ti92.h"

namespace bench {
namespace {

constexpr int kManyPrograms = 500;

bool said(const char* what, const SilentResult& result) {
  if (!result.ok()) std::fprintf(stderr, "%s: %s\n", what, result.end.error().message.c_str());
  return result.ok();
}

// The in-process calculator of `model` holding `memory` behind LPT1, spoken
// to with no pause (what it moves only has to be there).
struct InProcess {
  InProcess(CalculatorModel model, vcalc::Memory memory) : calibrated(totaltime) {
    totaltime = 0;
    const vcalc::Model played = *vcalc::model_named(link_facts(model).key);
    auto device = std::make_unique<ports::VirtualDevice>(played);
    device->calculator().emplace_behaviour<vcalc::Ti92>(std::move(memory), vcalc::demo_display(), played);
    platform::attach_lpt(0, std::move(device));
    lpt_out = platform::kLptBases[0];
    forget_abandoned_exchange();
    settled = settle_model(model);
  }
  ~InProcess() {
    platform::attach_lpt(0, nullptr);
    speak_to(CalculatorModel::ti92);
    totaltime = calibrated;
  }
  uint32_t calibrated;
  bool settled = false;
};

// Every variable of `memory` fetched from the calculator of `model` into
// `file`; false when the fetch refused it.
bool fetched_into(CalculatorModel model, vcalc::Memory memory, const std::string& file) {
  InProcess calculator(model, std::move(memory));
  SilentDirectory listed;
  if (!calculator.settled || !silent_list(listed).ok()) return false;
  std::vector<std::string> paths;
  for (const SilentVariable& v : listed.variables) paths.push_back(v.path());
  return silent_get(paths, file.c_str(), "benchmark").ok();
}

void write_group_file(CalculatorModel model, vcalc::Memory memory, const std::string& file) {
  if (!fetched_into(model, std::move(memory), file)) {
    std::fprintf(stderr, "%s could not be written\n", file.c_str());
    std::exit(1);
  }
}

// The extension of the group files a fetch from `model` writes and a send to
// it takes: the model's own where the send takes it, else the TI-92's (as
// the link spoke to every model before its own files went to it). Tried as
// the link does it now: 64 KB fetched into `stem` and the extension, then
// sent to an empty calculator of the model; that file is left.
std::string group_extension_for(CalculatorModel model, const std::string& stem) {
  for (const std::string& extension : {std::string(files::model_info(model).prefix) + "g", std::string("92g")}) {
    const std::string file = stem + "." + extension;
    if (!fetched_into(model, filled_memory(), file)) continue;
    InProcess empty(model, vcalc::Memory(vcalc::model_named(link_facts(model).key)->capacity));
    if (empty.settled && silent_put(file.c_str(), false).ok()) return extension;
  }
  std::fprintf(stderr, "a %s takes none of the group files tried\n", link_facts(model).shown);
  std::exit(1);
}

}  // namespace

std::vector<CalculatorModel> family_models() {
  std::vector<CalculatorModel> family;
  for (const ModelLinkFacts& facts : link_models())
    if (facts.model != CalculatorModel::ti92) family.push_back(facts.model);
  return family;
}

bool settle_model(CalculatorModel model) {
  if (model == CalculatorModel::ti92) {
    speak_to(model);
    return true;
  }
  const base::Result<CalculatorModel> checked = check_model(model);
  if (!checked) std::fprintf(stderr, "the ready check: %s\n", checked.error().message.c_str());
  return checked.ok();
}

std::vector<ModelTransfer> model_transfers(CalculatorModel model) {
  const std::string extension = group_extension_for(model, "SENT");
  const std::string sent = "SENT." + extension;
  const std::string fetched = "FETCHED." + extension;
  const std::string all = "ALL." + extension;
  // Each calculator loads its memory from a group file of the same kind.
  const std::string many = "LOAD-MANY." + extension;
  const std::string sixty_four = "LOAD-64K." + extension;
  const std::string small_ones = "LOAD-ALL." + extension;
  write_group_file(model, many_variables(), many);
  write_group_file(model, filled_memory(), sixty_four);
  write_group_file(model, many_programs(kManyPrograms), small_ones);

  const std::string shown = std::string(link_facts(model).shown) + ": ";
  return {
      {shown + "silent directory of 240 variables", {"--empty", "--load", many}, Limit::mean,
       [model] {
         SilentDirectory directory;
         return settle_model(model) && said("the directory", silent_list(directory)) &&
                directory.variables.size() == 240;
       }},
      {shown + "silent fetch of 64 KB by name (" + fetched + ")", {"--empty", "--load", sixty_four}, Limit::receive,
       [model, fetched] {
         return settle_model(model) &&
                said("the fetch", silent_get(paths_of(filled_memory()), fetched.c_str(), "benchmark"));
       }},
      {shown + "silent send of 64 KB (" + sent + ")", {"--empty"}, Limit::send,
       [model, sent] { return settle_model(model) && said("the send", silent_put(sent.c_str(), false)); }},
      {shown + "screen shot", {}, Limit::receive,
       [model] {
         std::vector<uint8_t> display(kDisplayBytes);
         if (!settle_model(model)) return false;
         const ScreenFetch screen =
             fetch_screen(std::span<uint8_t, kDisplayBytes>(display.data(), kDisplayBytes), report::nobody());
         if (!screen.end.ok()) std::fprintf(stderr, "the screen shot: %s\n", screen.end.error().message.c_str());
         return screen.end.ok() && screen.damage.empty();
       }},
      {shown + "get --all of " + std::to_string(kManyPrograms) + " variables (" + all + ")",
       {"--empty", "--load", small_ones}, Limit::mean,
       [model, all] {
         // As the command runs it: the directory, then every variable in it.
         SilentDirectory directory;
         if (!settle_model(model) || !said("the directory", silent_list(directory))) return false;
         std::vector<std::string> paths;
         for (const SilentVariable& v : directory.variables) paths.push_back(v.path());
         return paths.size() == kManyPrograms &&
                said("get --all", silent_get(paths, all.c_str(), "", report::nobody(), &directory));
       }},
  };
}

}  // namespace bench
