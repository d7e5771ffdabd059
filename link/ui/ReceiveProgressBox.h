#pragma once

#include "link/TransferCommands.h"

#include <QLabel>

namespace kestrin {

class TextCodec;

// The receive's running count: a small light-yellow box in the middle of
// the screen, sized for the first label, shown from the first record on.
class ReceiveProgressBox final : public QLabel, public ReceiveProgress {
    Q_OBJECT
public:
    explicit ReceiveProgressBox(const TextCodec& codec);

    void Open(const std::string& sizingLabel) override;
    void Show(const std::string& label) override;
    void Close() override;

private:
    const TextCodec& codec_;
};

}  // namespace kestrin
