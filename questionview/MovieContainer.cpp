#include "questionview/MovieContainer.h"

MovieContainer::MovieContainer(QWidget *parent)
    : QWidget(parent)
{
    resize(568, 110);
}

void MovieContainer::Initialize(const resourcePtr &r)
{
    Q_UNUSED(r);
}

void MovieContainer::StopMovie()
{
}
