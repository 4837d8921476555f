/*
 * Joins the pieces without escaping or parsing, so name and value must already be valid JSON.
 */
#include "data/QorJsonUtility.h"

namespace cubeisles {

std::string QorJsonUtility::WrapAsObject(std::string_view rootPropertyName, std::string_view value) {
    std::string text = "{ \"";
    text += rootPropertyName;
    text += "\": ";
    text += value;
    text += " }";
    return text;
}

}  // namespace cubeisles
