#include "link/listing_facts.h"

namespace {

struct ModelListing {
  CalculatorModel model;
  ListingFacts facts;
};

constexpr ListingFacts kTi89{kListingRequestType, true, {14, 0}, false};

constexpr ModelListing kListings[] = {
    {CalculatorModel::ti92, {0x19, false, {14, 0}, true}},
    {CalculatorModel::ti92p, {kListingRequestType, true, {14, 22}, false}},
    {CalculatorModel::v200, {kListingRequestType, true, {22, 14}, false}},
    {CalculatorModel::ti89, kTi89},
    {CalculatorModel::ti89t, kTi89},
};

}  // namespace

const ListingFacts& listing_facts(CalculatorModel model) {
  for (const ModelListing& listing : kListings) {
    if (listing.model == model) return listing.facts;
  }
  return kListings[0].facts;
}
