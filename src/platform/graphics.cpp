/*
 * Applies a whole Font through the single-property text setters, and keeps the process-wide
 * GraphicsSystem in Service.
 */
#include "platform/graphics.h"

#include "platform/service.h"

namespace platform {

// Each Font field goes to its own virtual setter, so a subclass only implements those setters.
void Graphics::SetFont(const Font& font) {
    SetTextFont(font.name);
    SetTextSize(font.size);
    SetBold(font.bold);
    SetItalic(font.italic);
    SetUnderline(font.underline);
}

GraphicsSystem& graphicsSystem() {
    return Service<GraphicsSystem>::Get();
}
void setGraphicsSystem(GraphicsSystem* system) {
    Service<GraphicsSystem>::Set(system);
}
bool hasGraphicsSystem() {
    return Service<GraphicsSystem>::Has();
}

}  // namespace platform
