// A plain window of the layer that counts what happens to it.
#pragma once

#include <functional>
#include <vector>

#include "ui/form.h"

class TestForm : public ui::Form {
public:
    explicit TestForm(ui::Application& app, ui::FormStyle style = {.clientSize = {200, 100}}) : ui::Form(app, style) {}

    int shows = 0;
    int closes = 0;
    std::vector<int> keys;
    std::function<void()> onShow;

protected:
    void FormShow() override
    {
        ++shows;
        if (onShow)
            onShow();
    }
    void FormClose() override { ++closes; }
    void FormKeyDown(int key, Qt::KeyboardModifiers) override { keys.push_back(key); }
};
