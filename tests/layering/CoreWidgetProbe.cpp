// Built against kal_core alone; it must not compile, since kal_core links Qt
// Core only and the widget headers are not on its include path.
#include <QWidget>

int main()
{
    QWidget w;
    return 0;
}
