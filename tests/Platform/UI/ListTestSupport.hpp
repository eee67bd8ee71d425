/*
 * Supplies list tests with a data source made of plain strings and a cell that shows one of them.
 * TextSource dequeues a TextCell and configures it with the string at the index path, and
 * visibleTexts reads the strings back from the cells on screen. The view under test must have
 * TextCell registered under "text" before it asks for cells.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"

namespace uitest {

// A cell that shows one text and counts what happened to it.
class TextCell : public ui::CollectionViewCell {
public:
    explicit TextCell(const ui::CGRect& frame) : CollectionViewCell(frame) {
        ++made();
        label->setFrame(ui::CGRect(0, 0, frame.size.width, 20));
        contentView()->addSubview(label);
    }
    // The count is shared by the whole process and is not reset here, so compare it before and
    // after a step.
    static int& made() {
        static int count = 0;
        return count;
    }
    void configure(const std::string& text) {
        label->setText(text);
        // Lets Interaction find the cell by its text.
        accessibilityLabel = text;
        ++configurations;
    }
    void prepareForReuse() override {
        ++reuses;
        // Counts configurations since the last reuse, while reuses keeps growing over the cell's
        // life.
        configurations = 0;
        label->setText("");
    }
    std::string text() const { return label->text().value_or(""); }
    std::string className() const override { return "TextCell"; }

    std::shared_ptr<ui::Label> label = ui::Label::make();
    int configurations = 0;
    int reuses = 0;
};

// Sections of texts; cells are TextCells under "text".
class TextSource : public ui::CollectionViewDataSource {
public:
    std::vector<std::vector<std::string>> sections;
    // Either empty, or with an entry for each section that shows a header, since the section
    // indexes it directly.
    std::vector<std::string> headers;

    int64_t numberOfSections(ui::CollectionView&) override { return static_cast<int64_t>(sections.size()); }
    int64_t numberOfItems(ui::CollectionView&, int64_t section) override {
        return static_cast<int64_t>(sections[static_cast<size_t>(section)].size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view, const ui::IndexPath& path) override {
        // The cast is unchecked, so "text" must be registered as TextCell.
        auto cell = std::static_pointer_cast<TextCell>(view.dequeueReusableCell("text", path));
        cell->configure(sections[static_cast<size_t>(path.section)][static_cast<size_t>(path.item)]);
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& view,
                                                                           const std::string& kind,
                                                                           const ui::IndexPath& path) override {
        auto header = view.dequeueReusableSupplementaryView(kind, "header", path);
        // Without header texts the element's kind serves as the label.
        header->accessibilityLabel = headers.empty() ? kind : headers[static_cast<size_t>(path.section)];
        return header;
    }
};

// Texts "0" ... "n-1".
inline std::vector<std::string> numbered(int count, const std::string& prefix = "") {
    // A count of zero gives an empty list; numbered(2, "Photo ") gives "Photo 0" and "Photo 1".
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(prefix + std::to_string(i));
    return texts;
}

// The texts of the visible cells in index-path order.
inline std::vector<std::string> visibleTexts(const ui::CollectionView& view) {
    std::vector<std::string> texts;
    // Nothing is sorted here; the order is the one the view returns.
    for (const auto& path : view.indexPathsForVisibleItems())
        texts.push_back(std::static_pointer_cast<TextCell>(view.cellForItem(path))->text());
    return texts;
}

}  // namespace uitest
