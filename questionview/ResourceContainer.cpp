#include "questionview/ResourceContainer.h"

#include "common/RuntimeException.h"

ResourceContainer::ResourceContainer(QWidget *parent)
    : QWidget(parent)
{
    resize(568, 100);
}

void ResourceContainer::Initialize(const resourcePtr &r, bool hidingDesktop)
{
    mHidingDesktop = hidingDesktop;
    if (!r)
        throw NilObjectException(QStringLiteral("ResourceContainer.Initialize: r is nil."));
}

void ResourceContainer::SetHost(QuestionHost *host)
{
    m_host = host;
}
