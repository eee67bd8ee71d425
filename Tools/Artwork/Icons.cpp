/*
 * Reads a JSON table of icons and draws an entry's layers onto a canvas in catalogue colours.
 * Loading goes from file text through fromJSON to parseLayer, which rejects a malformed layer
 * there, so drawing can rely on the layer's shape and sizes. Drawing looks the image name up,
 * turns fractions into canvas units and paints the layers in table order, later ones on top.
 * Failures surface as foundation::Error, and error code 3 marks those whose message is already
 * complete.
 */
#include "Tools/Artwork/Icons.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Render/IconFont.hpp"
#include "Tools/Artwork/Svg.hpp"

namespace artwork {
namespace {

// Code 3 matters beyond the message: draw() passes errors with this code on unchanged and wraps
// others with the icon's name.
foundation::Error iconError(const std::string& name, const std::string& what) {
    return foundation::Error("Artwork", 3, "icon \"" + name + "\": " + what);
}

IconLayer parseLayer(const std::string& name, const nlohmann::json& value) {
    if (!value.is_object()) throw iconError(name, "a layer is not an object");
    IconLayer layer;
    int kinds = 0;
    // Counts the key's presence, not its value, so "circle": false still makes a circle. A value
    // that is not a string leaves the source empty, which the check below refuses for glyph, text
    // and svg.
    auto kind = [&](const char* key, IconLayer::Kind k) {
        if (!value.contains(key)) return;
        ++kinds;
        layer.kind = k;
        if (value[key].is_string()) layer.source = value[key].get<std::string>();
    };
    kind("glyph", IconLayer::Kind::glyph);
    kind("text", IconLayer::Kind::text);
    kind("svg", IconLayer::Kind::svg);
    kind("circle", IconLayer::Kind::circle);
    kind("ring", IconLayer::Kind::ring);
    kind("square", IconLayer::Kind::square);
    kind("squareRing", IconLayer::Kind::squareRing);
    if (kinds != 1) throw iconError(name, "a layer needs exactly one of glyph, text, svg, circle, ring, square, squareRing");
    bool drawsSource = layer.kind == IconLayer::Kind::glyph || layer.kind == IconLayer::Kind::text || layer.kind == IconLayer::Kind::svg;
    if (drawsSource && layer.source.empty()) throw iconError(name, "a glyph, text or SVG layer names its source");
    layer.font = value.value("font", "");
    // Both sides are booleans, so the comparison fails in two cases: a text without a font, and
    // another kind of layer with one.
    if ((layer.kind == IconLayer::Kind::text) != !layer.font.empty()) throw iconError(name, "a text, and only a text, names its font");
    if (value.contains("color")) layer.colors.push_back(value["color"].get<std::string>());
    // A gradient replaces a "color" given beside it. A list of one colour passes and paints plain;
    // a list of three is refused below.
    if (value.contains("gradient")) layer.colors = value["gradient"].get<std::vector<std::string>>();
    if (layer.colors.size() > 2) throw iconError(name, "a gradient has two colours");
    if (layer.colors.empty() && layer.kind != IconLayer::Kind::svg) throw iconError(name, "a layer needs a colour");
    if (value.contains("box")) {
        auto box = value["box"].get<std::vector<double>>();
        // Only the size must be positive. The origin is unchecked, so a box may start outside the
        // image.
        if (box.size() != 4 || box[2] <= 0 || box[3] <= 0) throw iconError(name, "a box is [x, y, width, height]");
        layer.box = {box[0], box[1], box[2], box[3]};
    }
    layer.line = value.value("line", 0.0);
    layer.radius = value.value("radius", 0.0);
    if ((layer.kind == IconLayer::Kind::ring || layer.kind == IconLayer::Kind::squareRing) && layer.line <= 0)
        throw iconError(name, "a ring needs a line width");
    return layer;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The strict comparison refuses a text that is nothing but the ending: "Dark" alone would
    // leave an empty base name.
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

IconTable IconTable::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw foundation::Error("Artwork", 3, "cannot read the icon table " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return fromJSON(text.str());
}

IconTable IconTable::fromJSON(const std::string& text) {
    // The flags make a syntax error give a discarded value instead of an exception, and let the
    // table contain comments.
    auto document = nlohmann::json::parse(text, nullptr, false, true);
    if (document.is_discarded() || !document.is_object()) throw foundation::Error("Artwork", 3, "the icon table is not a JSON object");
    IconTable table;
    for (const auto& [name, value] : document.items()) {
        if (!value.is_object()) throw iconError(name, "not an object");
        IconEntry entry;
        try {
            if (value.contains("layers")) {
                for (const auto& layer : value["layers"]) entry.layers.push_back(parseLayer(name, layer));
            } else {
                entry.layers.push_back(parseLayer(name, value));
            }
            entry.isTemplate = value.value("template", false);
            entry.themed = value.value("themed", false);
        } catch (const nlohmann::json::exception& error) {
            // Reached when a field has the wrong JSON type, such as a number for "font". Errors
            // made by iconError are of another type and pass through this handler.
            throw iconError(name, error.what());
        }
        if (entry.layers.empty()) throw iconError(name, "no layers");
        table.entries_.emplace(name, std::move(entry));
    }
    return table;
}

const IconEntry* IconTable::find(const std::string& name) const {
    // A themed entry is not found under its bare name. With a themed "icon40PxPlay", that name
    // gives null, while "icon40PxPlayDark" loses its last four letters below and finds it. An
    // unthemed entry with the full name wins over the stripped one.
    if (auto it = entries_.find(name); it != entries_.end() && !it->second.themed) return &it->second;
    for (const char* word : {"Dark", "Light"}) {
        if (!endsWith(name, word)) continue;
        auto it = entries_.find(name.substr(0, name.size() - std::char_traits<char>::length(word)));
        if (it != entries_.end() && it->second.themed) return &it->second;
    }
    return nullptr;
}

void IconTable::draw(const std::string& name, render::Canvas& canvas, const ColorLookup& colors) const {
    const IconEntry* entry = find(name);
    if (!entry) throw iconError(name, "not in the icon table");
    ui::UserInterfaceStyle theme = themeOfImage(name);
    double width = canvas.width(), height = canvas.height();
    try {
        for (const IconLayer& layer : entry->layers) {
            // Box [0.25, 0.25, 0.5, 0.5] on a 40 by 40 canvas becomes origin (10, 10) and size 20
            // by 20.
            render::CGRect rect{{layer.box[0] * width, layer.box[1] * height}, {layer.box[2] * width, layer.box[3] * height}};
            std::vector<ui::RGBA> rgba;
            for (const auto& color : layer.colors) rgba.push_back(entry->themed ? colors.themedOrPlain(color, theme) : colors(color, theme));
            // Only an SVG layer can arrive without colours; the blank paint is then a filler, and
            // the svg case passes no paint at all.
            render::Paint paint = rgba.empty() ? render::Paint{ui::RGBA{}}
                                  : rgba.size() == 1 ? render::Paint{rgba[0]}
                                                     : render::Paint{render::LinearGradient::inRect(rgba, rect, {0, 0}, {1, 1})};
            double line = layer.line * height;
            switch (layer.kind) {
            case IconLayer::Kind::glyph: {
                auto character = render::iconFontCharacter(layer.source);
                if (!character) throw iconError(name, "the icon font has no icon \"" + layer.source + "\"");
                drawGlyph(canvas, render::iconFontFamily, *character, rect, paint, line);
                break;
            }
            case IconLayer::Kind::text:
                drawGlyph(canvas, layer.font, layer.source, rect, paint, line);
                break;
            case IconLayer::Kind::svg:
                drawSvg(canvas, layer.source, rect, rgba.empty() ? std::nullopt : std::optional<render::Paint>(paint));
                break;
            case IconLayer::Kind::circle:
                canvas.fillPath(ui::BezierPath::ovalIn(rect), paint);
                break;
            case IconLayer::Kind::ring: {
                // A stroke is centred on its path, so the oval shrinks by half a line on each side
                // to keep the ring inside its box. A 40 wide box with a line of 4 gives an oval 36
                // wide, starting at 2.
                render::CGRect inner{{rect.origin.x + line / 2, rect.origin.y + line / 2},
                                     {rect.size.width - line, rect.size.height - line}};
                render::StrokeStyle style;
                style.width = line;
                canvas.strokePath(ui::BezierPath::ovalIn(inner), paint, style);
                break;
            }
            case IconLayer::Kind::square:
                canvas.fillRoundedRect(rect, layer.radius * rect.size.height, paint);
                break;
            case IconLayer::Kind::squareRing:
                canvas.strokeInsideRoundedRect(rect, layer.radius * rect.size.height, line, paint);
                break;
            }
        }
    } catch (const foundation::Error& error) {
        // Errors with code 3 keep their text, which avoids naming the icon twice.
        if (error.code() == 3) throw;
        throw iconError(name, error.localizedDescription());
    }
}

}  // namespace artwork
