#pragma once

// A paper of 40 x 30 at 72 dpi with one layer holding a dot, for the document dialogs'
// window tests: the paper's state to compare bit for bit, and the keys into a dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "document/paper.h"
#include "tests/document/paper_fixture.h"
#include "tests/platform/qt/qtapp.h"

class DocDialogTest : public PaperTest {
  protected:
    static constexpr uint32_t kDot = 0xFF102030u;
    void SetUp() override {
        testApp();
        PaperTest::SetUp();
        sizePaper(40, 30);
        paper->setPaperDPI(72);
        addLayer(40, 30);
        paper->layerMngr()->setCurIndex(0);
        flow->changeSize(false);
        ASSERT_TRUE(layer(0).imageTC->setPixel(3, 5, kDot));
    }
    // The paper size and every layer's pixels and place.
    std::vector<uint32_t> state() const {
        std::vector<uint32_t> v{uint32_t(paper->paperSize().x), uint32_t(paper->paperSize().y)};
        for (int32_t i = 0; i < paper->getLayerCount(); ++i) {
            const CLayerData* ld = paper->getLayerData(i);
            const std::vector<uint32_t> s = shoot(*ld->imageTC);
            v.insert(v.end(), s.begin(), s.end());
            v.push_back(uint32_t(ld->viewPos.X));
            v.push_back(uint32_t(ld->viewPos.Y));
        }
        return v;
    }
    // Shown and active, so that Tab moves the focus (and ends an edit).
    static void open(QWidget& form) {
        form.show();
        form.activateWindow();
        QCoreApplication::processEvents();
    }
    static void typeInto(QLineEdit* e, const char* s, Qt::Key end) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(s));
        QTest::keyClick(e, end);
    }
    // Runs act on the modal dialog of type F once it is shown.
    template <class F>
    static void inModal(std::function<void(F&)> act) {
        QTimer::singleShot(0, [act] {
            auto* f = dynamic_cast<F*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            open(*f);
            act(*f);
        });
    }
};
