#pragma once

#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/AffineTransform.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/BezierPath.hpp"
#include "Platform/UI/Color.hpp"

namespace ui {

class View;

// A layer's geometry and looks. A view's own layer holds the view's geometry; stand-alone
// sublayers animate their property changes implicitly unless a transaction disables actions.
class Layer : public foundation::Object {
public:
    static std::shared_ptr<Layer> make();
    ~Layer() override;

    // Geometry: frame is derived from bounds, position, anchor point and transform.
    CGRect frame() const;
    void setFrame(const CGRect& frame);
    CGRect bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds);
    CGPoint position() const { return position_; }
    void setPosition(CGPoint position);
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(CGPoint anchorPoint);
    AffineTransform transform() const { return transform_; }
    void setTransform(const AffineTransform& transform);
    double zPosition = 0;

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return cornerRadius_; }
    // A layer class may keep a radius of its own whatever is assigned.
    virtual void setCornerRadius(double radius);
    unsigned maskedCorners = allCorners;
    bool masksToBounds = false;
    double borderWidth = 0;
    std::optional<Color> borderColor;
    std::optional<Color> shadowColor;
    double shadowOpacity = 0;
    CGSize shadowOffset{0, -3};
    double shadowRadius = 3;
    std::optional<BezierPath> shadowPath;
    // Image contents by asset name, with how they sit in the bounds ("resize", "center", ...).
    std::string contentsName;
    std::string contentsGravity = "resize";
    std::string name;

    // Tree.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }

    // The view this layer backs (none for stand-alone layers).
    View* owningView() const { return owner_; }

    // Animations by key. Adding under a key in use replaces the old one, which stops unfinished.
    // While the layer's view is hidden or under a hidden view, an added animation is held back: it
    // starts (and is recorded) only once the view is shown, and nothing of it is due meanwhile. One
    // under way when the view is hidden ends on its time.
    void add(const std::shared_ptr<Animation>& animation, const std::string& key = {});
    std::shared_ptr<Animation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // What `keyPath` ("bounds", "position", "opacity", "cornerRadius") shows at this moment on the
    // clock, as the platform's presentation layer gives it: the model value less what each running
    // basic animation of it still has to move (animations of a key path add up), along its timing
    // curve; a view block's delayed change shows its start until it begins. Other properties, and
    // values that are not numbers, points, sizes or rects, read as the model's.
    AnimationValue presentationValue(const std::string& keyPath) const;

    std::string description() const override;
    virtual std::string className() const { return "Layer"; }

    // Starts the held-back animations of every layer whose view is no longer hidden. Views call it
    // when one is shown or moved.
    static void startAnimationsShown();
    // The same rule for what keeps time of its own (a vector animation's run, a property animator):
    // runs `begin` now, or, while the layer is hidden or belongs to a view that is (or sits under a
    // hidden view), once it is shown.
    void startWhenShown(std::function<void()> begin);
    // Hidden itself, or a view it belongs to is hidden or under a hidden view.
    bool isHiddenOnTheWayUp() const;

protected:
    Layer() = default;
    // Applies the platform's rules for a property change: recorded inside a view animation block,
    // an implicit action on stand-alone layers, nothing otherwise.
    void propertyChanged(const std::string& keyPath, const AnimationValue& from, const AnimationValue& to);

private:
    friend class View;
    // An animation held back while its view is hidden, with its delay from its start.
    struct Held {
        std::string key;
        std::shared_ptr<Animation> animation;
        double delay = 0;
    };
    void start(const std::string& key, const std::shared_ptr<Animation>& animation, double delay);
    void finish(const std::string& key, const std::shared_ptr<Animation>& animation, bool finished);

    CGRect bounds_;
    CGPoint position_;
    CGPoint anchorPoint_{0.5, 0.5};
    AffineTransform transform_;
    double opacity_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    std::shared_ptr<Layer> mask_;
    View* owner_ = nullptr;
    std::vector<std::pair<std::string, std::shared_ptr<Animation>>> animations_;
    // When each running animation started on the clock (its delay included).
    std::map<const Animation*, double> begun_;
    std::vector<Held> held_;
    std::vector<std::function<void()>> heldStarts_;
    int anonymousKeys_ = 0;
};

enum class GradientType { axial, radial, conic };

class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> make();
    std::vector<Color> colors;
    std::vector<double> locations;
    CGPoint startPoint{0.5, 0};
    CGPoint endPoint{0.5, 1};
    GradientType type = GradientType::axial;
    std::string className() const override { return "GradientLayer"; }

protected:
    GradientLayer() = default;
};

enum class LineCap { butt, round, square };

class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make();
    std::optional<BezierPath> path;
    std::optional<Color> fillColor = Color::black();
    std::optional<Color> strokeColor;
    double lineWidth = 1;
    LineCap lineCap = LineCap::butt;
    std::vector<double> lineDashPattern;
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double value);
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double value);
    std::string className() const override { return "ShapeLayer"; }

protected:
    ShapeLayer() = default;

private:
    double strokeStart_ = 0, strokeEnd_ = 1;
};

// Draws its sublayers `instanceCount` times, each copy transformed and delayed a step further.
class ReplicatorLayer : public Layer {
public:
    static std::shared_ptr<ReplicatorLayer> make();
    int instanceCount = 1;
    AffineTransform instanceTransform;
    double instanceDelay = 0;
    std::string className() const override { return "ReplicatorLayer"; }

protected:
    ReplicatorLayer() = default;
};

}  // namespace ui
