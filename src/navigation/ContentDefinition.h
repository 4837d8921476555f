#pragma once
// Which view shows a content type. Views are built from code: a definition holds the function that
// builds the view (what an authored screen is elsewhere) and, once it has been built, the view itself,
// which is kept and reused for every later open. A view built elsewhere can be given directly.

#include <functional>
#include <map>
#include <string>
#include <typeindex>

#include "platform/core/Object.h"

namespace cubeisles {

class ContentBase;
class RectNode;

/// Builds a view under `layer` (the manager's content layer) and returns it; the view's object is its
/// root.
using ContentFactory = std::function<ContentBase*(RectNode* layer)>;

struct ContentDefinition {
    ContentFactory Factory;                   ///< none for a view given ready-made
    std::type_index ViewType = typeid(void);  ///< the class of the view
    WeakRef<ContentBase> View;                ///< the built view; none until first needed
};

/// Content type → definition.
using ContentDefinitionDictionary = std::map<std::string, ContentDefinition>;

}  // namespace cubeisles
