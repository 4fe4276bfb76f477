#pragma once

#include <memory>

class HighlightDefinition;
class ISyntaxDefinition;

// The text model's view of a syntax definition (nullptr for none), sharing the definition.
std::shared_ptr<ISyntaxDefinition> AsSyntaxDefinition(
    const std::shared_ptr<HighlightDefinition>& definition);
