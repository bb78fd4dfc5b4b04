#pragma once

#include "GameEventReceiver.h"

#include <string>

namespace qor::pa {

// A receiver that listens to one widget found by id anywhere in the scenes
// ("buttonClicked", "sliderChanged"): it fires on the widget's event unless
// its logic layer is busy. The subclasses name the widget and event kinds.
class GameEventWidget : public GameEventReceiver {
public:
    struct Kind {
        const char* name;      // in the log: "ButtonClicked"
        const char* idElement; // the definition's child naming the widget
        TypeId widgetType;
        TypeId eventType;
    };

    bool handle(const Event* event) override;
    void load(TiXmlElement* element) override;
    void activate(PAItem* owner) override;
    void reset() override;
    // Subscribes again (the widget may be new) and keeps the receiving
    // switch its owner had: a disabled rule or a future step stays silent.
    void onGameLoaded() override;
    void onRouterDestroyed(EventRouter* router) override;

    const std::string& getWidgetId() const { return mWidgetId; }

protected:
    explicit GameEventWidget(const Kind& kind) : mKind(kind) {}

private:
    void subscribe();
    void unsubscribe();

    const Kind& mKind;
    std::string mWidgetId;
    EventRouter* mSource = nullptr; // the widget; it tells us when it goes
};

} // namespace qor::pa
