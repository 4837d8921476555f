#pragma once
// A reward granted by the game-master server, in the form it is sent and stored (the player record keeps
// the unclaimed ones in a list stat). The `reward` text is opaque here; reward kinds give it meaning.

#include <string>

#include "platform/io/JsonSerializer.h"

namespace cubeisles {

struct RewardDTO {
    static constexpr const char* kTypeName = "RewardDTO";

    int sourceType = 0;  ///< kind of source that granted the reward
    int sourceId = 0;    ///< id of the grant within that source
    std::string reward;  ///< the reward's content

    /// sourceType and sourceId joined by ":" ("2:15").
    std::string GetId() const { return std::to_string(sourceType) + ":" + std::to_string(sourceId); }
    /// The JSON text of the record.
    std::string ToString() const { return JsonSerializer::ToJson(*this); }

    bool operator==(const RewardDTO&) const = default;

    template <class Self, class Visitor>
    static void JsonFields(Self& self, Visitor& field) {
        field("sourceType", self.sourceType);
        field("sourceId", self.sourceId);
        field("reward", self.reward);
    }
};

}  // namespace cubeisles
